/*
 * Shows local HTML pages in a text browser and decides where each clicked link goes. The source
 * set by showPage is also the base against which linkClicked resolves the next link.
 */
#include "shell/info/thelpform.h"

#include "foundation/ui/namedwidget.h"
#include "foundation/ui/uienvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

THelpForm::THelpForm(const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"HelpForm"_s);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    m_browser = namedWidget<QTextBrowser>(this, u"TbHelp"_s);
    // The browser then only reports clicks; otherwise it would load the target itself as well as
    // calling linkClicked.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THelpForm::linkClicked);
    layout->addWidget(m_browser, 1);
    // A comfortable page, never larger than the screen the window opens on.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Width and height are limited separately: with 800 x 600 available the window becomes 720 x
    // 540.
    QSize size(760, 560);
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void THelpForm::showPage(const QUrl &page)
{
    m_browser->setSource(page, QTextDocument::HtmlResource);
}

QUrl THelpForm::page() const
{
    return m_browser->source();
}

QString THelpForm::pageText() const
{
    return m_browser->toPlainText();
}

void THelpForm::linkClicked(const QUrl &link)
{
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile() || target.scheme().isEmpty()) {
        // A target that differs from the current page only by its anchor is scrolled to, without
        // loading the page again.
        if (target.adjusted(QUrl::RemoveFragment) ==
                m_browser->source().adjusted(QUrl::RemoveFragment) &&
            target.hasFragment())
            m_browser->scrollToAnchor(target.fragment());
        else
            showPage(target);
        return;
    }
    openWebPage(target);
}

#include "moc_thelpform.cpp"
