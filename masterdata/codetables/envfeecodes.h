#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The four kinds of environmental fee code (ENVFEECODES.CODEKIND).
enum class EnvFeeCodeKind { Packaging = 1, ProductFee = 2, Epr = 3, Manual = 4 };

// The fee types in the editor's list order.
const QStringList &envFeeTypes();
// The clause text the EPR kind takes.
QString eprClauseText();

// The number of part edits of a kind (manual: the one free text).
int envFeePartCount(EnvFeeCodeKind kind);
// The code built from the parts of a kind: packaging "E01-10-01" (letter and material joined),
// product fee "501-01-B1", EPR the five parts joined, manual the trimmed text.
QString buildEnvFeeCode(EnvFeeCodeKind kind, const QStringList &parts);
// An EPR code split into its five parts (2, 2, 2, 1, 1 characters; a part beyond the end of a
// shorter code stays empty).
QStringList splitEprCode(const QString &fullCode);

// The names a code part gives the item; nothing where the part names nothing (the name is then
// emptied).
QString packagingGroupName(const QString &letter);
QString productFeeName(const QString &productCode);
// The fee type of a product fee product code; empty for any other code.
QString productFeeType(const QString &productCode);
// The clause text of a transaction code.
QString packagingTransactionText(const QString &transactionCode);
QString productFeeTransactionText(const QString &transactionCode);
// The text a product fee product code starts with before a transaction code is chosen.
QString productFeeProductText(const QString &productCode);

// One selectable entry of a code menu: the code and its description.
struct EnvFeeMenuItem
{
    QString code;
    QString description;
    QString group; // the group heading it stands under; empty at the top
};
const QList<EnvFeeMenuItem> &packagingGroupMenu();
const QList<EnvFeeMenuItem> &productFeeProductMenu();
const QList<EnvFeeMenuItem> &productFeeOriginMenu();
const QList<EnvFeeMenuItem> &eprProductFlowMenu();
// "EPR díj (csomagolás)" for the flow 11.
QString eprFlowName(const QString &flowCode);

// The editor's values on OK.
struct EnvFeeInput
{
    EnvFeeCodeKind kind = EnvFeeCodeKind::Packaging;
    QStringList parts; // the chosen kind's part edits, in part order
    QString name;
    QString codeType;
    QString chargeText;
    bool customerDebit = false;
};

// Where OK was refused: the part index, or the name, type or charge.
struct EnvFeeRefusal
{
    enum Control { Part, Name, Type, Charge } control = Part;
    int partIndex = 0;
};
// The checks of the editor's OK in order; nothing: accepted.
std::optional<EnvFeeRefusal> checkEnvFee(const EnvFeeInput &input);
