/*
 * Stands in for a page that cannot be built yet, with named tab sheets whose captions are set
 * again from their stored keys when the translation provider calls back.
 */
#include "shell/placeholderpageframe.h"

#include "foundation/translation/tkorvprovider.h"

#include <QTabWidget>
#include <QVBoxLayout>

PlaceholderPageFrame::PlaceholderPageFrame(const QString &name, QWidget *parent)
    : TBaseFrame(parent)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
}

QWidget *PlaceholderPageFrame::addTabSheet(const QString &pageControlName, const QString &sheetName,
                                           const QString &captionKey)
{
    // Only the first call names the page control; later calls add to it and their pageControlName
    // has no effect.
    if (!m_pageControl) {
        m_pageControl = new QTabWidget(this);
        m_pageControl->setObjectName(pageControlName);
        layout()->addWidget(m_pageControl);
    }
    auto *sheet = new QWidget(m_pageControl);
    sheet->setObjectName(sheetName);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    m_pageControl->addTab(sheet, Provider()->GetValue(captionKey));
    m_sheets.append({sheet, captionKey});
    return sheet;
}

void PlaceholderPageFrame::ProviderNeedSet()
{
    // Without sheets the loop does not run, so a page control not yet made is never touched. The
    // index is looked up anew, as tabs may have moved.
    for (const Sheet &sheet : m_sheets)
        m_pageControl->setTabText(m_pageControl->indexOf(sheet.sheet),
                                  Provider()->GetValue(sheet.captionKey));
}

#include "moc_placeholderpageframe.cpp"
