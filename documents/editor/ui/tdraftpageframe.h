#pragma once

#include "documents/editor/documentpagekind.h"
#include "documents/editor/documentpageview.h"

#include "foundation/ui/tbaseframe.h"

#include <QList>
#include <QString>

#include <functional>

class DraftDocumentEditor;
class DraftLineEntry;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class TKvDBGridXE;
class QPushButton;
class QTabWidget;
class TKorvProvider;
struct TLoginedUserData;

// The frame of a document page with an editor tab and a list tab (delivery note, quotation):
// the two tab sheets of the kind, their rights, and the page view the editor talks to for the
// number, totals, the blocked New button, balloons at named controls and the editor tab.
class TDraftPageFrame : public TBaseFrame, protected DocumentPageView
{
    Q_OBJECT
public:
    // The main window's balloon at a control.
    using Balloon = std::function<void(const QString &title, const QString &text,
                                       QWidget *control, TInformationType icon)>;

    // The rights of the kind's two tabs show or hide them.
    void UserTiltHandler();
    // The function keys' commands, as the page's buttons do them: a new line in the open draft,
    // else a new document; the close of the open draft (nothing without one). Both bring the
    // editor tab to the front.
    void NewDocumentOrLine();
    void CloseOpenDraft();

protected:
    // pagesName names the tab widget (e.g. "PcDelivery"), mainSheet the main window's tab.
    TDraftPageFrame(const DocumentPageKind &kind, const TLoginedUserData &user, Balloon balloon,
                    std::function<void(const QString &sheet)> showMainTab,
                    const QString &pagesName, const QString &mainSheet, QWidget *parent);

    // DocumentPageView, over the widgets below.
    void balloon(const QString &controlName, const QString &title, const QString &text,
                 TInformationType icon) override;
    void showNumber(const QString &text) override;
    void showTotals(const QString &net, const QString &vat, const QString &gross) override;
    void blockNew(const QString &hint) override;
    void showEditorTab() override;

    // The editor tab's shared rows, over the page's editor and line entry: the line entry (the
    // search box, the barcode box, new and delete line; each change then runs linesChanged),
    // the line grid named gridName, the note on the header's MEGJEGYZES, and the footer totals
    // (their three label names).
    void buildLineRows(QVBoxLayout *area, DraftDocumentEditor &editor, DraftLineEntry &lines,
                       const QString &gridName, std::function<void()> linesChanged);
    void buildTotals(QVBoxLayout *layout, const QStringList &names);

    // A label of the editor whose text follows the language (translateCaptions).
    QLabel *caption(const QString &key);
    void translateCaptions(const TKorvProvider &texts);
    void guarded(const std::function<void()> &work);

    const TLoginedUserData &m_user;
    QTabWidget *m_pages = nullptr;
    QWidget *m_editorSheet = nullptr, *m_listSheet = nullptr;
    QWidget *m_editArea = nullptr; // the parent of the captions
    QPushButton *m_new = nullptr, *m_close = nullptr;
    QLabel *m_number = nullptr, *m_net = nullptr, *m_vat = nullptr, *m_gross = nullptr;
    QLineEdit *m_input = nullptr, *m_barcode = nullptr;
    TKvDBGridXE *m_lines = nullptr;
    QPlainTextEdit *m_note = nullptr;
    bool m_loading = false; // the draft is being shown: the fields' handlers stay quiet

private:
    const DocumentPageKind &m_kind;
    DraftDocumentEditor *m_draftEditor = nullptr;
    QPushButton *m_newLine = nullptr;
    Balloon m_balloon;
    std::function<void(const QString &)> m_showMainTab;
    QString m_mainSheet;
    QList<std::pair<QLabel *, QString>> m_captions;
};
