/*
 * Turns the step script built into the program into a list of upgrade steps. steps() reads the
 * resource on first use and hands its text to parse(), which finds the header lines, takes the
 * text between them as step bodies and has the schema installer split each into statements. The
 * list keeps the script's order.
 */
#include "upgradescript.h"

#include "data/schema/schemainstaller.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace UpgradeScript {

namespace {

// The stored versions 3, 4 and 5 start with the first three steps; from 6 on the stored version
// is the one below the version that the step reaches.
int firstFromVersion(const QString &reaches)
{
    if (reaches == u"3.1"_s)
        return 3;
    if (reaches == u"3.2"_s)
        return 4;
    // A dotted version other than the two above fails toInt and throws, which ends the whole
    // parse; "85" gives 84.
    bool ok = false;
    const int version = reaches.toInt(&ok);
    if (!ok)
        throw std::runtime_error("Bad step version " + reaches.toStdString());
    return version == 6 ? 5 : version - 1;
}

} // namespace

QList<UpgradeStep> parse(const QString &script)
{
    static const QRegularExpression header(u"^--@step (\\S+) (\\S+)\\s*$"_s,
                                           QRegularExpression::MultilineOption);
    QList<UpgradeStep> result;
    QRegularExpressionMatchIterator it = header.globalMatch(script);
    QList<QRegularExpressionMatch> matches;
    while (it.hasNext())
        matches.append(it.next());
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const QRegularExpressionMatch &m = matches[i];
        // The last body runs to the end of the script; text before the first header belongs to no
        // step.
        const qsizetype end =
            i + 1 < matches.size() ? matches[i + 1].capturedStart() : script.size();
        const QString body = script.mid(m.capturedEnd(), end - m.capturedEnd());
        UpgradeStep step;
        step.reaches = m.captured(1);
        step.name = m.captured(2);
        step.firstFromVersion = firstFromVersion(step.reaches);
        step.statements = SchemaInstaller::splitStatements(body);
        result.append(step);
    }
    return result;
}

const QList<UpgradeStep> &steps()
{
    // If the initialiser throws, the static stays unset and the next call tries again.
    static const QList<UpgradeStep> all = [] {
        QFile file(u":/upgrade/upgradesteps.sql"_s);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("Missing built-in upgrade script");
        return parse(QString::fromUtf8(file.readAll()));
    }();
    return all;
}

} // namespace UpgradeScript
