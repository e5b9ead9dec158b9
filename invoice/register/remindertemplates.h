#pragma once

#include "invoice/register/paymentreminders.h"

#include <functional>

class Connection;

// The letter template of reminders (the one row of IMPERATIVE_PMAIL_TEMPLATES).
struct LetterTemplate
{
    QString title;
    QString header;
    QString content;
    bool logo = false;
    bool supplier = true;
};

// The stored templates as the template window edits them. Writing keeps each table at one row:
// the first row is changed, or a row is made (its id from newId) when the table has none.
LetterTemplate readLetterTemplate(Connection &db);
void writeLetterTemplate(Connection &db, const LetterTemplate &letter,
                         const std::function<int()> &newId);
void writeEmailTemplate(Connection &db, EmailTemplateKind kind, const EmailTemplate &email,
                        const std::function<int()> &newId);
