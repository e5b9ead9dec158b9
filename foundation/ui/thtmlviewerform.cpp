#include "foundation/ui/thtmlviewerform.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/safehtmlbrowser.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

THtmlViewerForm::THtmlViewerForm(QWidget *parent)
    : TBaseForm(parent)
{
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
}

THtmlViewerForm::~THtmlViewerForm() = default;

void THtmlViewerForm::buildUi()
{
    setClientSize(640, 480);
    setUserResizable();

    auto *layout = new QVBoxLayout(PaMain());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ui.PaViewer = createPanel(PaMain(), u"PaViewer"_s, 2);
    auto *viewerLayout = new QVBoxLayout(ui.PaViewer);
    viewerLayout->setContentsMargins(10, 10, 10, 10);
    ui.Browser = new SafeHtmlBrowser(ui.PaViewer);
    ui.Browser->setObjectName(u"Browser"_s);
    viewerLayout->addWidget(ui.Browser);
    layout->addWidget(ui.PaViewer, 1);

    ui.PaFooter = createPanel(PaMain(), u"PaFooter"_s, 2);
    ui.PaFooter->setFixedHeight(35);
    layout->addWidget(ui.PaFooter);
    ui.BuClose2 = new QPushButton(u"Close"_s, ui.PaFooter);
    ui.BuClose2->setObjectName(u"BuClose2"_s);
    ui.BuClose2->resize(100, 24);
    ui.BuClose2->move(0, 5);
    connect(ui.BuClose2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void THtmlViewerForm::InitHtmlViewer(const QString &SourceText)
{
    ui.Browser->setHtml(SourceText);
}

void THtmlViewerForm::FormResize()
{
    TBaseForm::FormResize();
    // The footer spans the window; its own width may not be laid out yet.
    ui.BuClose2->move((PaMain()->width() - ui.BuClose2->width()) / 2, ui.BuClose2->y());
}

void THtmlViewerForm::ProviderNeedSet()
{
    SetVisualCaption(u"HTML "_s + Provider()->GetValue(u"OtherPreviewCaption"_s));
    ui.BuClose2->setText(Provider()->GetValue(u"CloseCaption"_s));
}

#include "moc_thtmlviewerform.cpp"
