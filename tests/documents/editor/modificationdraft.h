#pragma once

#include "documents/editor/documentpagekind.h"
#include "foundation/db/connection.h"
#include "foundation/db/tablecolumns.h"

#include <QString>

// The draft of a stored document's modification as its editor makes it when the user opens the
// document at a workstation (conn: its attachment): the head and the lines copied as stored,
// then the user sets every line's quantity. The draft's id.
inline int beginModification(Connection &conn, const DocumentPageKind &kind, int documentId,
                             double quantity)
{
    using namespace Qt::StringLiterals;
    const int draft = conn.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
    const QString head =
        sharedColumns(conn, kind.headTable, kind.draftHeadTable, {u"ID"_s}).join(u", "_s);
    conn.execute(u"INSERT INTO %1 (ID, %2) SELECT ?, %2 FROM %3 WHERE ID=?"_s.arg(
                     kind.draftHeadTable, head, kind.headTable),
                 {draft, documentId});
    const QString line =
        sharedColumns(conn, kind.lineTable, kind.draftLineTable, {u"ID"_s, u"SZAMLAAZO"_s})
            .join(u", "_s);
    conn.execute(u"INSERT INTO %1 (ID, SZAMLAAZO, %2) SELECT gen_id(IDGEN,1), ?, %2 FROM %3 "
                 "WHERE SZAMLAAZO=?"_s.arg(kind.draftLineTable, line, kind.lineTable),
                 {draft, documentId});
    conn.execute(u"UPDATE %1 SET MENNYISEG=? WHERE SZAMLAAZO=?"_s.arg(kind.draftLineTable),
                 {quantity, draft});
    return draft;
}
