/*
 * Supplies the fixed values that identify the product and its developer in the requests; only the
 * version comes from outside, through the LEDGORA_VERSION macro, which QStringLiteral needs to be
 * a string literal.
 */
#include "reporting/quilmoprogramdata.h"

using namespace Qt::StringLiterals;

QString LedgoraSoftwareProvider::GetSoftwareID()
{
    return u"HU00000000-LEDGORA"_s;
}

QString LedgoraSoftwareProvider::GetSoftwareName()
{
    return u"Ledgora szamlazo"_s;
}

int LedgoraSoftwareProvider::GetSoftwareOperation()
{
    return 1;
}

QString LedgoraSoftwareProvider::GetSoftwareMainVersion()
{
    return QStringLiteral(LEDGORA_VERSION);
}

QString LedgoraSoftwareProvider::GetSoftwareDeveloperName()
{
    return u"Ledgora"_s;
}

QString LedgoraSoftwareProvider::GetSoftwareDeveloperEmail()
{
    return u"info@ledgora.hu"_s;
}
