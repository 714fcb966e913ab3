// Renders the documentation pictures in docs/: the main window with the example open, the
// results panel after a data check, and the parameters window.
// Usage: screenshots EXAMPLE.BIN OUTDIR
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/UnitKaloviraPar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTableView>
#include <QTimer>

namespace {

// Dialogs answered by the script: the example as the file to open.
class Script : public kal::UserInterface {
  public:
    explicit Script(std::string file) : file_(std::move(file)) {}
    std::string chooseFile(const std::string&, const std::string&, const std::string&,
                           const std::string&) override {
        return file_;
    }
    bool ask(const std::string&) override { return false; }
    bool askDestructive(const std::string&) override { return false; }
    Answer askYesNoCancel(const std::string&) override { return Answer::Cancel; }
    void message(const std::string&) override {}
    void error(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void beep() override {}
    void setBusy(bool) override {}
    void progress(std::uint64_t, std::uint64_t, bool) override {}
    void showPanelNow() override {}

  private:
    std::string file_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "Aufruf: screenshots BEISPIEL.BIN AUSGABEVERZEICHNIS\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    Script script(QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toStdString());
    kal::TForm1 form((out + "/screenshots.INI").toStdString(), &script);
    form.resize(1180, 520);
    form.show();
    QApplication::processEvents();
    form.action(kal::ToolButton::Open)->trigger();
    form.action(kal::ToolButton::Lock)->trigger(); // unlocked: red texts, open padlock
    form.grid()->setCurrentIndex(form.grid()->model()->index(2, 2));
    QApplication::processEvents();
    form.grab().save(out + "/main-window.png");

    form.action(kal::ToolButton::DataCheck)->trigger();
    QApplication::processEvents();
    form.grab().save(out + "/results-panel.png");

    form.action(kal::ToolButton::Parameters)->trigger();
    QApplication::processEvents();
    form.parametersWindow()->grab().save(out + "/parameters-window.png");
    QFile::remove(out + "/screenshots.INI");
    return 0;
}
