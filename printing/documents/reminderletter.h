#pragma once

#include <QString>

// A payment reminder letter as it is printed: its texts already filled in.
struct ReminderLetterContent
{
    QString title;           // centred, bold, large
    QString header;          // the addressee's block; simple tags allowed
    QString supplierCaption; // empty: no sender block
    QString supplierData;    // the sender's block, one line a row
    QString content;         // the body; simple tags allowed
    QString logoPath;        // empty: no logo
    int copies = 1;
};
