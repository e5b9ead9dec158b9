#pragma once

#include <QStringView>

// What a statement's words say about the transaction it needs, read from its text before it is
// prepared. Words are matched as the engine reads keywords: case-insensitively, whole words
// (letters, digits and "_"), separated by any white space.
namespace SqlWords {

// The engine calls a query that locks its rows, and a block that returns rows, a plain query
// too; both may write. True for a query that locks its rows (WITH LOCK) and for a block
// (EXECUTE BLOCK) any of whose words may write: a table (INSERT, UPDATE, DELETE, MERGE), a
// generator (GEN_ID, NEXT VALUE), a context (RDB$SET_CONTEXT), or through a procedure, a
// statement, a transaction of its own or an event (EXECUTE PROCEDURE, EXECUTE STATEMENT,
// AUTONOMOUS, POST_EVENT). A literal or comment holding the words only costs a read-write
// transaction.
bool locksRowsOrMayWriteInBlock(QStringView sql);

// An INSERT of one row of values (VALUES or DEFAULT VALUES): the engine reports one row stored
// whenever it succeeds, whatever the target's triggers do. False for any text with a query in
// it (INSERT ... SELECT, a subquery, the word in a literal or comment) and for any text not
// beginning with the word INSERT.
bool insertsOneRowOfValues(QStringView sql);

} // namespace SqlWords
