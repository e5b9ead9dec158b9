/*
 * Makes a one-time code, writes it to a file and checks what is typed against it. An empty m_code
 * means that no code holds; issue() sets it last, and discard() empties it on expiry, success, too
 * many attempts or destruction.
 */
#include "shell/login/supervisorresetcode.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameCode(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all characters, so it stays 0 only when every pair is equal.
    char16_t difference = 0;
    for (qsizetype k = 0; k < a.size(); ++k)
        difference |= a[k].unicode() ^ b[k].unicode();
    return difference == 0;
}

} // namespace

SupervisorResetCode::SupervisorResetCode(const QString &programFolder, Clock clock)
    : m_programFolder(programFolder)
    , m_clock(std::move(clock))
{}

SupervisorResetCode::~SupervisorResetCode()
{
    discard();
}

QDateTime SupervisorResetCode::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString SupervisorResetCode::filePath() const
{
    return QDir(m_programFolder).filePath(QString::fromUtf16(FileName));
}

bool SupervisorResetCode::issue()
{
    // Voids the former code first, so that a failure further down leaves none valid.
    discard();
    // A 32-bit number has at most eight hexadecimal digits; a shorter one is filled up from the
    // left, so AB12 becomes 0000AB12.
    const QString code =
        QString::number(QRandomGenerator::system()->generate(), 16).toUpper().rightJustified(
            CodeLength, u'0');
    const QDateTime expires = now().addSecs(ValidMinutes * 60);

    // A file left by an earlier dialog is replaced; an existing name is never written through.
    QFile::remove(filePath());
    QFile file(filePath());
    // Made afresh and made owner-only before anything is written into it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.remove();
        return false;
    }
    const QString text =
        u"Ledgora - a beépített rendszergazda jelszavának visszaállítása\n"
        "Biztonsági kód: "_s +
        code + u"\nÉrvényes eddig: "_s + expires.toString(u"yyyy.MM.dd HH:mm"_s) +
        u"\nA kód egyszer használható, és "_s + QString::number(MaxAttempts) +
        u" hibás próbálkozás után érvényét veszti.\n"_s;
    const QByteArray bytes = text.toUtf8();
    // The write is buffered, so a full disk may show only at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return false;
    }
    file.close();
    m_code = code;
    m_expires = expires;
    m_attemptsLeft = MaxAttempts;
    return true;
}

SupervisorResetCode::Check SupervisorResetCode::IsSecurityCodeValid(const QString &typedCode)
{
    if (m_code.isEmpty())
        return Check::Void;
    if (now() > m_expires) {
        discard();
        return Check::Void;
    }
    // Blanks picked up by copying are dropped, but case counts: the code is upper-case.
    if (sameCode(typedCode.trimmed(), m_code)) {
        discard();
        return Check::Valid;
    }
    // With five attempts, the first four wrong codes give Wrong and the fifth gives Void.
    if (--m_attemptsLeft <= 0) {
        discard();
        return Check::Void;
    }
    return Check::Wrong;
}

void SupervisorResetCode::discard()
{
    // Without a code of its own this object leaves the file alone, so repeated calls are harmless.
    if (!m_code.isEmpty())
        QFile::remove(filePath());
    m_code.clear();
    m_attemptsLeft = 0;
}
