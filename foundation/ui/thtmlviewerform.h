#pragma once

#include "foundation/ui/tbaseform.h"

class QFrame;
class SafeHtmlBrowser;

// Previews an HTML e-mail body (the pro-forma and payment-reminder templates). Callers create
// the window, call InitHtmlViewer, show it modally and release it with Free.
class THtmlViewerForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit THtmlViewerForm(QWidget *parent = nullptr);
    ~THtmlViewerForm() override;

    void InitHtmlViewer(const QString &SourceText);
    SafeHtmlBrowser *Browser() const { return ui.Browser; }

protected:
    void FormResize() override;

private:
    void buildUi();
    void ProviderNeedSet();

    struct
    {
        QFrame *PaViewer = nullptr;
        SafeHtmlBrowser *Browser = nullptr;
        QFrame *PaFooter = nullptr;
        QPushButton *BuClose2 = nullptr;
    } ui;
};
