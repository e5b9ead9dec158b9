#include "shell/users/userloglist.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"

using namespace Qt::StringLiterals;

std::unique_ptr<DataSet> makeUserLogList(Connection &db)
{
    auto ds = std::make_unique<DataSet>();
    ds->objectName = u"UserLogT"_s;
    ds->addField(u"USERID"_s, FieldType::Integer);
    ds->addField(u"USERNAME"_s, FieldType::String, 32);
    ds->addField(u"LOGDATE"_s, FieldType::DateTime).setDisplayFormat(u"yyyy.mm.dd hh:nn:ss"_s);
    ds->addField(u"LOGTEXT"_s, FieldType::String, 255);
    auto provider = std::make_shared<TableProvider>(db, u"USERLOG"_s, QString());
    provider->setOrderBy(u"LOGDATE DESC"_s);
    ds->setProvider(provider);
    return ds;
}
