#pragma once

#include "foundation/ui/tbaseform.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// A yes/no question about a list of items (the products sold below their purchase price, the
// messages of a failed tax-number check): 0 yes, 1 no, 2 anything else. Only the Yes button
// answers yes: Enter and Escape both close the window with 2, so a key pressed out of habit
// never says yes to what the list warns about.
class TListConfirmationForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TListConfirmationForm(QWidget *parent = nullptr);

    // ConfirmationType: 0 question, 1 warning, 2 error.
    int ListConfirmation(const QString &ConfirmText, const QStringList &ConfirmList,
                         int ConfirmationType, bool EnableCancel);
    int ListConfirmation(const QString &ConfirmText, const QString &ConfirmLines,
                         int ConfirmationType, bool EnableCancel);
    // Fills the window as ListConfirmation does, without showing it.
    void Prepare(const QString &ConfirmText, const QStringList &ConfirmList, int ConfirmationType,
                 bool EnableCancel);
    int Result() const { return m_result; }

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void finish(int result);

    QLabel *m_text = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_result = 2;
};
