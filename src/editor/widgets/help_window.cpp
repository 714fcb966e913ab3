// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/help_window.h"

#include "io/program_release.h"
#include "measurement/records.h"
#include "text/number_format.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kal {

// Builds the help as a single HTML page when the window is constructed; a later change to an
// action does not appear in it. Each visible action gives a table row with its icon, label, keys
// and description, and its key names pass through the German renaming here. The icons are stored
// in the browser's document under generated names, which the page's image tags then refer to.
QString germanKeys(const QKeySequence& keys) {
    // The portable form is the same in every language, so the English names below are sure to
    // match: "Ctrl+PgUp" becomes "Strg+Bild auf".
    QString text = keys.toString(QKeySequence::PortableText);
    text.replace(QStringLiteral("Ctrl+"), QStringLiteral("Strg+"));
    text.replace(QStringLiteral("Home"), QStringLiteral("Pos1"));
    text.replace(QStringLiteral("End"), QStringLiteral("Ende"));
    text.replace(QStringLiteral("PgUp"), QStringLiteral("Bild auf"));
    text.replace(QStringLiteral("PgDown"), QStringLiteral("Bild ab"));
    return text;
}

namespace {

// Hints are shown with every blank they have.
QString keepBlanks(const QString& text) {
    // Escaping comes first; done afterwards, it would turn the inserted "&nbsp;" into visible
    // text.
    return text.toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
}

} // namespace

HelpWindow::HelpWindow(const std::vector<QAction*>& actions, QWidget* parent) : QDialog(parent) {
    setObjectName("HelpWindow");
    setWindowTitle(QStringLiteral("Hilfe"));
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(false);
    // kProgramVersion counts hundredths, so 150 stands for 1.5. The release text is passed with
    // its length and needs no terminating zero.
    QString html = QStringLiteral("<h3>KALOVIRAinBEB %1</h3><p>Programmversion %1, Dateiformat "
                                  "Ver. %2</p><table cellspacing=\"4\">")
                       .arg(QString::fromUtf8(kReleaseVersion.data(),
                                              static_cast<qsizetype>(kReleaseVersion.size())),
                            QString::fromStdString(formatFixed(kProgramVersion / 100.0, 1, 2)));
    int row = 0;
    for (QAction* a : actions) {
        if (!a->isVisible() && !a->isSeparator()) continue; // hidden buttons are not offered
        if (a->isSeparator()) continue;
        // Only rows really shown are counted, giving icon0, icon1 and so on without repeats. The
        // same name must go into the resource and the image tag.
        const QString image = QStringLiteral("icon%1").arg(row++);
        browser_->document()->addResource(QTextDocument::ImageResource, QUrl(image),
                                          a->icon().pixmap(16, 16).toImage());
        QStringList keyList;
        // An action may have several shortcuts, joined by commas; with none the cell stays empty.
        for (const QKeySequence& k : a->shortcuts())
            keyList << germanKeys(k);
        const QString keys = keyList.join(QStringLiteral(", "));
        // One arg() call with all four texts fills the places in a single pass, so a "%1" inside a
        // label is not taken for a place.
        html += QStringLiteral("<tr><td><img src=\"%1\"></td><td><b>%2</b></td><td>%3</td>"
                               "<td>%4</td></tr>")
                    .arg(image, keepBlanks(a->text()), keys.toHtmlEscaped(),
                         a->whatsThis().toHtmlEscaped());
    }
    html += QStringLiteral("</table><p>Die Taste Entf mit Strg löscht im Raster den Zielpunkt "
                           "der Zeile, Einfg mit Strg fügt einen an (beides nur entsperrt). "
                           "Eine Messdatei (*.BIN) lässt sich auch auf das Fenster ziehen "
                           "oder beim Start angeben: KALOVIRAinBEB DATEI.BIN</p>");
    browser_->setHtml(html);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    resize(660, 560);
}

QString HelpWindow::text() const {
    // Read back from the parsed document, so tags and escapes are gone.
    return browser_->toPlainText();
}

} // namespace kal
