/*
 * Carries what the work areas make into the main window. Pages are entered by tab sheet name,
 * settings pages are collected for the settings host, and helper parts go to the main window,
 * which owns them from then on.
 */
#include "shell/pages/pagewiring.h"

#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"
#include "invoice/einvoice/invoiceoutput.h"

#include <QLayout>

#include <stdexcept>

PageWiring::PageWiring(TMainForm &mainForm, LedgoraApplication &application)
    : m_mainForm(mainForm)
    , m_application(application)
{}

void PageWiring::setPage(const QString &sheetName, TBaseFrame *frame)
{
    // A sheet takes one page; a second one, or an unknown name, throws.
    if (m_pages.contains(sheetName))
        throw std::logic_error("two pages for the tab sheet " + sheetName.toStdString());
    for (const MainTab &tab : mainTabs()) {
        if (tab.sheetName != sheetName)
            continue;
        m_pages.insert(sheetName, frame);
        // The main window names the page at once: the areas wired later reach it.
        if (tab.frame)
            m_mainForm.*tab.frame = frame;
        return;
    }
    throw std::logic_error("no tab sheet " + sheetName.toStdString());
}

void PageWiring::addSettingsPage(const QString &name, SettingsPageMaker make)
{
    m_settingsPages.append({name, std::move(make)});
}

// The shared_ptr<void> still destroys the part as its real type, since it took over the deleter of
// the unique_ptr in keep().
void PageWiring::keepPart(std::shared_ptr<void> part)
{
    m_mainForm.m_areaParts.push_back(std::move(part));
}

ReportingCredentialsHost &PageWiring::reportingCredentials() const
{
    return m_mainForm.m_reportingCredentials;
}

ProgramQuilmoSoftware &PageWiring::quilmoSoftware() const
{
    return *m_mainForm.m_quilmoSoftware;
}

void PageWiring::setInvoiceReporting(InvoiceQuilmoReporting *reporting,
                                     TInvoiceOutputHost *output) const
{
    m_mainForm.m_quilmoReporting = reporting;
    m_mainForm.m_invoiceOutput = output;
}

PlaceholderPageFrame *placeholderPage(const QString &name, const QString &pageControl,
                                      std::initializer_list<PlaceholderSheet> sheets)
{
    auto *frame = new PlaceholderPageFrame(name);
    for (const PlaceholderSheet &sheet : sheets)
        frame->addTabSheet(pageControl, QString::fromUtf16(sheet.name),
                           QString::fromUtf16(sheet.captionKey));
    return frame;
}

// The sheet must already have a layout. Qt hides a widget when its parent changes, so show() comes
// last.
void placeOnSheet(TBaseFrame *frame, QWidget *sheet)
{
    frame->setParent(sheet);
    sheet->layout()->addWidget(frame);
    frame->show();
}
