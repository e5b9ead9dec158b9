#pragma once

#include "data/datamodule/currencydata.h"
#include "foundation/numbers/rounddata.h"
#include "printing/engine/reportengine.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class DataSet;
class ReportEnvironment;
class TConfig;
class TReportForm;

// What every template of the report window has in common: the variables of the page (logo,
// margins, background colour, frame lines), the ink-saving font, the configured frame line of
// each object, the background shapes and frame lines of the layout, the captions from the
// translation provider in one or two languages, the money texts, the base-currency line, the
// page number and the footer line with the program's name and version. The invoice fill, the
// document prints and the vouchers all build on it.
class ReportConventions
{
public:
    // bilingual: the captions carry the second document language too.
    ReportConventions(TReportForm &form, bool bilingual);

    bool bilingual() const { return m_bilingual; }
    ReportEnvironment &environment() const { return m_env; }
    TConfig &config() const;

    // The ink-saving font on every text object, one point smaller, while it is switched on.
    void beginDoc(ReportTemplate &report) const;
    // LOGOPATH, TOPMARGIN, BOTTOMMARGIN, BGCOLOR (the plain rule), PRINTBORDER, LINEWIDTH and
    // LINECOLOR; nothing for any other name.
    std::optional<QVariant> value(const QString &name) const;
    // The background colour of the plain rule: the print colour while colour printing is on,
    // else white.
    int backgroundColor() const;
    // The page frame and margins, the background shapes ("Shp…Bg") in the colour, and the frame
    // lines and shapes that print only with the border ("Li…"/"Line…" and the named ones).
    void startReport(ReportTemplate &report, int background,
                     const QStringList &borderOnly = {}) const;
    // The configured frame line on an object that has a frame.
    void setLineProperty(ReportObject &object) const;

    // Captions: the program language's text and the second language's text of a key.
    QString text(const QString &key) const;
    QString secondText(const QString &key) const;
    // "P / S" in a bilingual template, else P.
    QString inlinePair(const QString &key) const;
    // A text of the settings the firm left as the program ships it is the program's own words:
    // the key's text in the print's language (both languages' in a bilingual template). The
    // firm's own text prints as written.
    QString shippedOrOwn(const QString &stored, const QString &shipped, const QString &key) const;
    // The inline pair with a suffix ("P / S:" or "P:").
    QString caption(const QString &key, const QString &suffix) const;
    // "P:", new line, "S:" in a bilingual template, else "P:".
    QString stacked(const QString &key) const;
    // "P", new line, "S:" in a bilingual template, else "P:".
    QString stackedOneColon(const QString &key) const;
    // "P", new line, "S" in a bilingual template, else "P".
    QString twoLines(const QString &key) const;

    // The number between the currency symbols of the row, the blanks at the ends trimmed.
    static QString money(const DataSet &header, const QString &number);
    QString formatted(const TRoundData &format, double value) const;
    QString shortDate(const QDate &date) const;

    // "(1 EUR = 400 HUF => 100,25 EUR = 40 100 HUF)": the document's gross total (in the total
    // format) in the base currency (in that currency's own decimals). Empty in the base currency,
    // with the line switched off in the settings, or without a usable exchange multiplier. The
    // invoice names the currencies by their codes, the other documents by their titles.
    enum class CurrencyLabel { Code, Title };
    QString baseCurrencyLine(const DataSet &header, const TCurrencyData &currency,
                             const TCurrencyData &base, const TRoundData &total, double gross,
                             CurrencyLabel label = CurrencyLabel::Title) const;
    // The footer line: the program's name and version; withUser adds the creating user's line
    // when a user is logged in and the setting asks for it.
    QString footer(bool withUser) const;
    // The page number: "Page [Page#] of [TotalPages#]" in the language's words, both languages'
    // in a bilingual template; a language without such words puts its caption around the memo's
    // own "[TotalPages#]/[Page#]".
    QString pageCount(const QString &memoText) const;
    // The copy's number among the copies printed ("Copy 1 of 3"); copies 0: the number alone
    // (a copy printed by itself). Both languages' in a bilingual template; a language without
    // such words says "copy: 3/1.".
    QString copyCount(int copy, int copies) const;

    // The issuer's closing lines of a supplier block: the phone, fax and e-mail/web settings,
    // the registration number of the header (VALLIGSZAM by VALLIGSZAMAZO: none, "A" the
    // licence, "B" the company register; another kind prints nothing) when asked for, and the
    // secondary data of the settings.
    void appendIssuerLines(QStringList &lines, const DataSet &header, bool registration) const;

    // The discount of a line: one decimal when it has a fraction, the whole number when above
    // zero, else empty.
    QString discountText(double discount) const;
    // The VAT key's name in the rate cell: 8 points below six characters, else 6, one point
    // less with the ink-saving font.
    void setVatRate(ReportObject &object, const QString &name) const;
    // The object's text with the current row's [source."COLUMN"] expressions put in.
    static QString shownText(const ReportObject &object, const DataSet &row);

private:
    // The language's count text of the key with its %1 (and %2) put in, both languages' in a
    // bilingual template; empty when a language has no such text.
    QString countInWords(const QString &key, const QString &number, const QString &total) const;

    TReportForm &m_form;
    ReportEnvironment &m_env;
    bool m_bilingual;
};
