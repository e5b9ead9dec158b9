#pragma once

#include "foundation/ui/tbaseform.h"

class QBoxLayout;
class QDialogButtonBox;
class QPushButton;

// The common frame of the code-table windows: the body laid out top to bottom on the main
// panel, OK "BuOk" and Cancel "BuCancel" at the bottom right. OK runs okClicked, which closes the
// window with mrOk only when it accepts; Cancel and Esc close it with mrCancel.
class TCodeTableForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TCodeTableForm(QWidget *parent = nullptr);

    QPushButton *BuOk() const { return m_ok; }
    QPushButton *BuCancel() const { return m_cancel; }

protected:
    QBoxLayout *body() const { return m_body; }
    QString text(const QString &key) const;
    // The language's text of the key; the Hungarian text while the language has none.
    QString text(const QString &key, const QString &hungarian) const;
    // The window's checks; true closes it with mrOk.
    virtual bool okClicked() { return true; }
    // Sets the window's texts in the interface language; windows add theirs after the base's.
    virtual void setTexts();
    // The balloon of a refused check at the control, titled with the warning caption.
    void refuseAt(QWidget *control, const QString &message);

private:
    QBoxLayout *m_body = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
