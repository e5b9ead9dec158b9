// Look-ups of product data.

#include "tdataform.h"

using namespace Qt::StringLiterals;

QString TDataForm::GetDefaultLanguageLocale()
{
    const QVariant locale = DataBase.scalar(u"SELECT LOCALE FROM LANGUAGE WHERE ISDEFAULT=1;"_s);
    return locale.isValid() ? locale.toString() : u"hu"_s;
}
