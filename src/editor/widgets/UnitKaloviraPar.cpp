#include "editor/widgets/UnitKaloviraPar.h"

#include "editor/editor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kal {

TForm2::TForm2(Editor& editor, QWidget* parent) : QWidget(parent, Qt::Window), editor_(editor) {
    setObjectName("Form2");
    setWindowTitle(QStringLiteral("Programmparameter"));
    auto* group = new QGroupBox(QStringLiteral("Grenzwerte"), this);
    auto* grid = new QGridLayout(group);
    const char* labels[4] = {"Horizontal", "Vertikal", "Distanz", "Delta H"};
    const char* units[4] = {"[gon]", "[gon]", "[m]", "[m]"};
    const char* names[4] = {"EditMaxHz", "EditMaxZD", "EditMaxDI", "EditMaxDH"};
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(names[i]);
        QFont f = edit->font();
        f.setBold(true);
        edit->setFont(f);
        edit->setMinimumWidth(65);
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), group), i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(units[i]), group), i, 2);
        connect(edit, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (editor_.limitText(static_cast<LimitField>(i)) != text.toStdString())
                editor_.limitEdited(static_cast<LimitField>(i), text.toStdString());
        });
        fields_[static_cast<std::size_t>(i)] = edit;
    }
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(group);
    resize(220, 141);
    move(394, 193);
    // Quitting closes every window, this one perhaps before the main window.
    QCoreApplication::instance()->installEventFilter(this);
}

void TForm2::FormActivate() {
    editor_.ParamsFormActivate();
    for (int i = 0; i < 4; ++i) {
        QString text = QString::fromStdString(editor_.limitText(static_cast<LimitField>(i)));
        if (fields_[static_cast<std::size_t>(i)]->text() != text) {
            QSignalBlocker block(fields_[static_cast<std::size_t>(i)]);
            fields_[static_cast<std::size_t>(i)]->setText(text);
        }
    }
}

bool TForm2::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QWidget::event(e);
}

bool TForm2::eventFilter(QObject* watched, QEvent* e) {
    // A quit the main window refuses resets this when it stays open.
    if (watched == QCoreApplication::instance() && e->type() == QEvent::Quit) programEnding_ = true;
    return QWidget::eventFilter(watched, e);
}

void TForm2::closeEvent(QCloseEvent* e) {
    if (!programEnding_) editor_.ParamsFormClose();
    // Accepted: the window is only hidden (it is not deleted on close) and a quit that
    // closes all windows goes on to the main window.
    e->accept();
}

} // namespace kal
