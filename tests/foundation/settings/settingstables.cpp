/*
 * Builds the SETUP, CONFIGKEY and DBCONFIG tables with their indexes on the given connection and
 * fills in SETUP's row, by running a fixed list of statements.
 */
#include "settingstables.h"

#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

// Needs a database without these tables: a plain CREATE TABLE is rejected when the table exists.
void createSettingsTables(Connection &db)
{
    // One statement per call: a rejected DDL statement must not take others with it.
    const QString statements[] = {
        u"CREATE TABLE SETUP (ID INTEGER NOT NULL, NEEDUSERLOGIN INTEGER DEFAULT 0, "
        "DBVERSION VARCHAR(8), QUILMO_LOGIN VARCHAR(128), QUILMO_PASSWORD VARCHAR(128), "
        "QUILMO_SIGNATUREKEY VARCHAR(128), QUILMO_EXCHANGEKEY VARCHAR(128), "
        "UPGRADEINPROGRESS SMALLINT DEFAULT 0)"_s,
        u"CREATE UNIQUE INDEX ID_IDX ON SETUP (ID)"_s,
        u"CREATE TABLE CONFIGKEY (ID INTEGER NOT NULL, ISGLOBAL SMALLINT DEFAULT 1, "
        "KEYNAME VARCHAR(128), KEYVALUE VARCHAR(255), DESCRIPTIONID VARCHAR(128), "
        "CONSTRAINT CONFIGKEY_PK PRIMARY KEY (ID))"_s,
        u"CREATE TABLE DBCONFIG (USERID INTEGER, CONFIGKEYID INTEGER, KEYVALUE VARCHAR(255))"_s,
        u"CREATE INDEX USERID_IDX ON DBCONFIG (USERID, CONFIGKEYID)"_s,
        u"INSERT INTO SETUP (ID, NEEDUSERLOGIN) VALUES (1, 0)"_s,
    };
    // Runs in list order, as the indexes and the INSERT need their table created first.
    for (const QString &statement : statements)
        db.execute(statement);
}
