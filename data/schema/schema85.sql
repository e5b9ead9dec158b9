-- Ledgora database schema, version 85 (SQL dialect 1, default character set WIN1250).
--
-- The install step creates an empty database from this script, one statement at a time with a
-- commit after each, and then adds the default rows. In dialect 1 DATE holds a date and a time
-- and NUMERIC(3,2) is a scaled SMALLINT.
-- Column order follows the order in which upgraded databases received their columns.

CREATE GENERATOR IDGEN;

-- ------------------------------------------------------------------------------------------------
-- Documents: invoices (SZLAKI*), delivery notes (SZLEV*), quotations and pro forma invoices
-- (AJANL*) and incoming goods vouchers (BEBIZ*); F = header, T = line. The _TMP tables hold
-- each user's drafts (USERID). Stored headers have no key of their own.
-- ------------------------------------------------------------------------------------------------

CREATE TABLE SZLAKIF (
    ROGZDAT                       DATE,
    ID                            INTEGER NOT NULL,
    SORSZAM                       INTEGER,
    ELOTAG                        VARCHAR(4),
    UTOTAG                        INTEGER,
    RENDELESSZAM                  VARCHAR(16),
    TELJDAT                       DATE,
    FIZHATIDO                     DATE,
    VEVOAZO                       INTEGER,
    VEVONEV                       VARCHAR(100),
    VEVOCIM                       VARCHAR(250),
    VEVOBANKELOTAG                VARCHAR(4),
    VEVOKOZADOSZAM                VARCHAR(50),
    SZALLITONEV                   VARCHAR(100),
    SZALLITOCIM                   VARCHAR(250),
    SZALLITOBANKELOTAG            VARCHAR(4),
    SZALLITOKOZADOSZAM            VARCHAR(50),
    SZAMLATIP                     INTEGER,
    FIZETVE                       INTEGER DEFAULT 0,
    NYOMTATVA                     INTEGER DEFAULT 0,
    MEGJEGYZES                    VARCHAR(254),
    PELDANYSZAM                   INTEGER,
    LEZARVA                       INTEGER DEFAULT 0,
    FIZETVEDATUM                  DATE,
    VALUTAID                      INTEGER NOT NULL,
    ALAPVALUTAID                  INTEGER NOT NULL,
    KEDVEZMENY                    NUMERIC(3,2),
    MODKESZLET                    INTEGER DEFAULT 0,
    ROGZTIME                      DATE,
    EGYEBSZOVEG                   BLOB SUB_TYPE 1,
    VALLIGSZAM                    VARCHAR(80),
    BANKNEV                       VARCHAR(50),
    EXPORTSZAMLA                  INTEGER DEFAULT 0,
    INVOICEFROMTHIS               INTEGER DEFAULT 0,
    EUROSZORZO                    DOUBLE PRECISION,
    VALLIGSZAMAZO                 VARCHAR(1),
    INVOICECAST                   INTEGER DEFAULT 1,
    ACTIVE_INVOICE                INTEGER DEFAULT 1,
    SZALLITOIRSZ                  VARCHAR(10),
    VEVOIRSZ                      VARCHAR(10),
    VEVOVAROS                     VARCHAR(64),
    SZALLITOVAROS                 VARCHAR(64),
    SZALLITOADOSZAM               VARCHAR(20),
    SZALLITOSWIFTCODE             VARCHAR(11),
    VEVOBANK                      VARCHAR(30),
    SZALLITOBANK                  VARCHAR(30),
    CONVERSEVATPAY                SMALLINT DEFAULT 0,
    HUFMULTIPLIER                 DOUBLE PRECISION DEFAULT 0,
    ROUNDTOFIVE                   SMALLINT DEFAULT 0,
    ORDERID                       INTEGER DEFAULT 0,
    PAYTYPE                       SMALLINT DEFAULT 0,
    USERID                        INTEGER DEFAULT -1,
    SENTIMPERATIVE                SMALLINT DEFAULT 0,
    VEVOADOSZAM                   VARCHAR(15),
    STOCKID                       SMALLINT DEFAULT 0,
    LEFTSYMBOL                    VARCHAR(4),
    RIGHTSYMBOL                   VARCHAR(4),
    DEFAULTLEFTSYMBOL             VARCHAR(4),
    DEFAULTRIGHTSYMBOL            VARCHAR(4),
    INVOICEBOOKID                 INTEGER,
    EINVOICE                      SMALLINT,
    RETENTIONDATE                 DATE,
    RETENTION_W_AMOUNT            DOUBLE PRECISION,
    RETENTION_P_AMOUNT            DOUBLE PRECISION,
    ENVFEE_ENABLED                SMALLINT,
    RP_ID                         INTEGER,
    RP_DATE                       DATE,
    RP_STATUS                     INTEGER,
    RP_COPIES                     INTEGER,
    ENVFEEFUNCTION                SMALLINT,
    VEVOORSZAG                    VARCHAR(32),
    SZALLITOORSZAG                VARCHAR(32),
    ENVFEEINPRODUCTPRICE          SMALLINT,
    ISFOREIGNADDR                 SMALLINT,
    CUSTOMER_ADDRESSTYPE          VARCHAR(16),
    CUSTOMER_HOUSENR              VARCHAR(8),
    CUSTOMER_DISTRICT             VARCHAR(8),
    CUSTOMER_BUILDING             VARCHAR(16),
    CUSTOMER_STAIRWAYNR           VARCHAR(8),
    CUSTOMER_FLOOR                VARCHAR(8),
    CUSTOMER_DOORNR               VARCHAR(8),
    PROVIDER_ADDRESSTYPE          VARCHAR(16),
    PROVIDER_HOUSENR              VARCHAR(8),
    PROVIDER_DISTRICT             VARCHAR(8),
    PROVIDER_BUILDING             VARCHAR(16),
    PROVIDER_STAIRWAYNR           VARCHAR(8),
    PROVIDER_FLOOR                VARCHAR(8),
    PROVIDER_DOORNR               VARCHAR(8),
    SEPADDR                       SMALLINT,
    FIZMOD                        VARCHAR(32),
    TAXGROUPIDNR                  VARCHAR(16),
    QUILMOSTATUS                  INTEGER,
    QUILMOINNERSTATUS             INTEGER,
    REFERENCEID                   INTEGER,
    PROVIDER_COUNTRYCODE          VARCHAR(2),
    CUSTOMER_COUNTRYCODE          VARCHAR(2),
    PROVIDER_GROUPMEMBERTAXNUMBER VARCHAR(16),
    QUILMOSOLVEDBYUSER            SMALLINT,
    CUSTOMER_LOTNUMBER            VARCHAR(18),
    PROVIDER_LOTNUMBER            VARCHAR(18),
    BASEINVOICEID                 INTEGER,
    FIZMODID                      INTEGER,
    PROGRAMVERSION                VARCHAR(32),
    EXPORTTOTHIRDSTATE            SMALLINT,
    CUSTOMER_THIRDSTATETAXID      VARCHAR(50),
    EINVOICEHASH                  VARCHAR(128),
    EINVOICEUPLOADED              SMALLINT DEFAULT 0,
    QUILMOREQUESTID               VARCHAR(30),
    QUILMOREQUESTTIME             DATE
);
CREATE INDEX SZLAKIF_ID ON SZLAKIF (ID);
CREATE INDEX SZLAKIF_CLOSED ON SZLAKIF (LEZARVA);
CREATE INDEX SZLAKIF_FIZETVEDATUM ON SZLAKIF (FIZETVEDATUM);
CREATE INDEX SZLAKIF_FIZHATIDO ON SZLAKIF (FIZHATIDO);
CREATE INDEX SZLAKIF_FIZMOD ON SZLAKIF (FIZMOD);
CREATE INDEX SZLAKIF_ICAST ON SZLAKIF (INVOICECAST);
CREATE INDEX SZLAKIF_INVOICEBOOK ON SZLAKIF (INVOICEBOOKID);
CREATE DESCENDING INDEX SZLAKIF_BOOKNUMBER ON SZLAKIF (INVOICEBOOKID, ELOTAG, UTOTAG, SORSZAM);
CREATE INDEX SZLAKIF_PAYED ON SZLAKIF (FIZETVE);
CREATE INDEX SZLAKIF_ROGZDAT ON SZLAKIF (ROGZDAT, ROGZTIME, ELOTAG, SORSZAM, UTOTAG);
CREATE INDEX SZLAKIF_SZLASZAM ON SZLAKIF (ELOTAG, SORSZAM, UTOTAG);
CREATE INDEX SZLAKIF_TELJDAT ON SZLAKIF (TELJDAT);
CREATE INDEX SZLAKIF_TYPE ON SZLAKIF (SZAMLATIP);
CREATE INDEX SZLAKIF_VALUTA ON SZLAKIF (VALUTAID);
CREATE INDEX SZLAKIF_VEVO ON SZLAKIF (VEVOAZO);
CREATE INDEX SZLAKIF_VEVOROGZTIME ON SZLAKIF (VEVONEV, ROGZTIME);
CREATE DESCENDING INDEX SZLAKIF_ROGZDAT_DESC ON SZLAKIF (ROGZDAT, ROGZTIME, ELOTAG, SORSZAM, UTOTAG);
CREATE INDEX SZLAKIF_NUMBERORDER ON SZLAKIF (UTOTAG, ELOTAG, SORSZAM);
CREATE DESCENDING INDEX SZLAKIF_NUMBERORDER_DESC ON SZLAKIF (UTOTAG, ELOTAG, SORSZAM);
CREATE DESCENDING INDEX SZLAKIF_VEVOROGZTIME_DESC ON SZLAKIF (VEVONEV, ROGZTIME);
CREATE DESCENDING INDEX SZLAKIF_TELJDAT_DESC ON SZLAKIF (TELJDAT);
CREATE DESCENDING INDEX SZLAKIF_FIZHATIDO_DESC ON SZLAKIF (FIZHATIDO);
CREATE INDEX SZLAKIF_NOTEORDER ON SZLAKIF (MEGJEGYZES, ROGZTIME);
CREATE DESCENDING INDEX SZLAKIF_NOTEORDER_DESC ON SZLAKIF (MEGJEGYZES, ROGZTIME);

CREATE TABLE SZLAKIT (
    ID                INTEGER NOT NULL,
    CIKKAZO           INTEGER,
    CIKKNEV           VARCHAR(160),
    SZJ               VARCHAR(10),
    GYARTSZAM         VARCHAR(24),
    AFAAZO            INTEGER,
    AFA               NUMERIC(3,2),
    MEGJEGYZES        VARCHAR(250),
    CIKKSZAM          VARCHAR(15),
    VONALKOD          VARCHAR(13),
    SZAMLAAZO         INTEGER NOT NULL,
    MENNYISEG         DOUBLE PRECISION,
    EGYSEGAR          DOUBLE PRECISION,
    KEDVEZMENY        DOUBLE PRECISION,
    DEPOSITID         INTEGER DEFAULT 0,
    FELHASZNALHATO    DOUBLE PRECISION DEFAULT 0,
    ME                VARCHAR(8),
    UNITWEIGHT        DOUBLE PRECISION,
    MEDIATEDSERVICE   SMALLINT,
    MEID              INTEGER,
    CLASSNUMBERTYPE   SMALLINT,
    DATAERASINGCODEID INTEGER,
    ROWNR             INTEGER,
    DRSITEM           SMALLINT DEFAULT 0,
    DRSKIND           SMALLINT DEFAULT 0
);
CREATE INDEX SZLAKIT_SZAMLAAZO ON SZLAKIT (SZAMLAAZO);

CREATE TABLE SZLAKIF_TMP (
    ROGZDAT                       DATE,
    ID                            INTEGER NOT NULL,
    SORSZAM                       INTEGER,
    ELOTAG                        VARCHAR(4),
    UTOTAG                        INTEGER,
    RENDELESSZAM                  VARCHAR(16),
    TELJDAT                       DATE,
    FIZHATIDO                     DATE,
    VEVOAZO                       INTEGER,
    VEVONEV                       VARCHAR(100),
    VEVOCIM                       VARCHAR(250),
    VEVOBANKELOTAG                VARCHAR(4),
    VEVOKOZADOSZAM                VARCHAR(50),
    SZALLITONEV                   VARCHAR(100),
    SZALLITOCIM                   VARCHAR(250),
    SZALLITOBANKELOTAG            VARCHAR(4),
    SZALLITOKOZADOSZAM            VARCHAR(50),
    SZAMLATIP                     INTEGER,
    FIZETVE                       INTEGER DEFAULT 0,
    NYOMTATVA                     INTEGER DEFAULT 0,
    MEGJEGYZES                    VARCHAR(254),
    PELDANYSZAM                   INTEGER,
    LEZARVA                       INTEGER DEFAULT 0,
    FIZETVEDATUM                  DATE,
    VALUTAID                      INTEGER NOT NULL,
    ALAPVALUTAID                  INTEGER NOT NULL,
    KEDVEZMENY                    NUMERIC(3,2),
    MODKESZLET                    INTEGER DEFAULT 0,
    ROGZTIME                      DATE,
    EGYEBSZOVEG                   BLOB SUB_TYPE 1,
    VALLIGSZAM                    VARCHAR(80),
    BANKNEV                       VARCHAR(50),
    EXPORTSZAMLA                  INTEGER DEFAULT 0,
    INVOICEFROMTHIS               INTEGER DEFAULT 0,
    EUROSZORZO                    DOUBLE PRECISION,
    VALLIGSZAMAZO                 VARCHAR(1),
    INVOICECAST                   INTEGER DEFAULT 1,
    ACTIVE_INVOICE                INTEGER DEFAULT 1,
    SZALLITOIRSZ                  VARCHAR(10),
    VEVOIRSZ                      VARCHAR(10),
    VEVOVAROS                     VARCHAR(64),
    SZALLITOVAROS                 VARCHAR(64),
    SZALLITOADOSZAM               VARCHAR(20),
    SZALLITOSWIFTCODE             VARCHAR(11),
    VEVOBANK                      VARCHAR(30),
    SZALLITOBANK                  VARCHAR(30),
    CONVERSEVATPAY                SMALLINT DEFAULT 0,
    HUFMULTIPLIER                 DOUBLE PRECISION DEFAULT 0,
    ROUNDTOFIVE                   SMALLINT DEFAULT 0,
    ORDERID                       INTEGER DEFAULT 0,
    PAYTYPE                       SMALLINT DEFAULT 0,
    USERID                        INTEGER DEFAULT -1,
    SENTIMPERATIVE                SMALLINT DEFAULT 0,
    VEVOADOSZAM                   VARCHAR(15),
    LEFTSYMBOL                    VARCHAR(4),
    RIGHTSYMBOL                   VARCHAR(4),
    DEFAULTLEFTSYMBOL             VARCHAR(4),
    DEFAULTRIGHTSYMBOL            VARCHAR(4),
    INVOICEBOOKID                 INTEGER,
    VOUCHERDATA                   VARCHAR(32),
    RETENTIONDATE                 DATE,
    RETENTION_W_AMOUNT            DOUBLE PRECISION,
    RETENTION_P_AMOUNT            DOUBLE PRECISION,
    ENVFEE_ENABLED                SMALLINT,
    VEVOORSZAG                    VARCHAR(32),
    SZALLITOORSZAG                VARCHAR(32),
    ISFOREIGNADDR                 SMALLINT,
    CUSTOMER_ADDRESSTYPE          VARCHAR(16),
    CUSTOMER_HOUSENR              VARCHAR(8),
    CUSTOMER_DISTRICT             VARCHAR(8),
    CUSTOMER_BUILDING             VARCHAR(16),
    CUSTOMER_STAIRWAYNR           VARCHAR(8),
    CUSTOMER_FLOOR                VARCHAR(8),
    CUSTOMER_DOORNR               VARCHAR(8),
    PROVIDER_ADDRESSTYPE          VARCHAR(16),
    PROVIDER_HOUSENR              VARCHAR(8),
    PROVIDER_DISTRICT             VARCHAR(8),
    PROVIDER_BUILDING             VARCHAR(16),
    PROVIDER_STAIRWAYNR           VARCHAR(8),
    PROVIDER_FLOOR                VARCHAR(8),
    PROVIDER_DOORNR               VARCHAR(8),
    FIZMOD                        VARCHAR(32),
    TAXGROUPIDNR                  VARCHAR(16),
    QUILMOSTATUS                  INTEGER,
    QUILMOINNERSTATUS             INTEGER,
    REFERENCEID                   INTEGER,
    PROVIDER_COUNTRYCODE          VARCHAR(2),
    CUSTOMER_COUNTRYCODE          VARCHAR(2),
    PROVIDER_GROUPMEMBERTAXNUMBER VARCHAR(16),
    QUILMOSOLVEDBYUSER            SMALLINT,
    CUSTOMER_LOTNUMBER            VARCHAR(18),
    PROVIDER_LOTNUMBER            VARCHAR(18),
    BASEINVOICEID                 INTEGER,
    FIZMODID                      INTEGER,
    EXPORTTOTHIRDSTATE            SMALLINT,
    CUSTOMER_THIRDSTATETAXID      VARCHAR(50)
);
CREATE UNIQUE INDEX SZLAKIF_TMP_IDX_1 ON SZLAKIF_TMP (ID);

CREATE TABLE SZLAKIT_TMP (
    ID                INTEGER NOT NULL,
    CIKKAZO           INTEGER,
    CIKKNEV           VARCHAR(160),
    SZJ               VARCHAR(10),
    GYARTSZAM         VARCHAR(24),
    AFAAZO            INTEGER,
    AFA               NUMERIC(3,2),
    MEGJEGYZES        VARCHAR(250),
    CIKKSZAM          VARCHAR(15),
    VONALKOD          VARCHAR(13),
    SZAMLAAZO         INTEGER NOT NULL,
    MENNYISEG         DOUBLE PRECISION,
    EGYSEGAR          DOUBLE PRECISION,
    KEDVEZMENY        DOUBLE PRECISION,
    DEPOSITID         INTEGER DEFAULT 0,
    FELHASZNALHATO    DOUBLE PRECISION DEFAULT 0,
    ENVFEEADDED       SMALLINT,
    ME                VARCHAR(8),
    ENVFEEPRICE       DOUBLE PRECISION,
    UNITWEIGHT        DOUBLE PRECISION,
    MEDIATEDSERVICE   SMALLINT,
    MEID              INTEGER,
    CLASSNUMBERTYPE   SMALLINT,
    DATAERASINGCODEID INTEGER,
    ROWNR             INTEGER,
    DRSITEM           SMALLINT DEFAULT 0,
    DRSKIND           SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX SZLAKIT_TMP_IDX_1 ON SZLAKIT_TMP (ID);
CREATE INDEX SZLAKIT_TMP_IDX_2 ON SZLAKIT_TMP (SZAMLAAZO);

CREATE TABLE SZLEVF (
    ID                            INTEGER NOT NULL,
    SORSZAM                       INTEGER,
    ELOTAG                        VARCHAR(4),
    UTOTAG                        INTEGER,
    RENDELESSZAM                  VARCHAR(16),
    TELJDAT                       DATE,
    FIZHATIDO                     DATE,
    VEVOAZO                       INTEGER,
    VEVONEV                       VARCHAR(100),
    VEVOCIM                       VARCHAR(250),
    VEVOBANKELOTAG                VARCHAR(4),
    VEVOKOZADOSZAM                VARCHAR(50),
    SZALLITONEV                   VARCHAR(100),
    SZALLITOCIM                   VARCHAR(250),
    SZALLITOBANKELOTAG            VARCHAR(4),
    SZALLITOKOZADOSZAM            VARCHAR(50),
    SZAMLATIP                     INTEGER,
    FIZETVE                       INTEGER DEFAULT 0,
    NYOMTATVA                     INTEGER DEFAULT 0,
    MEGJEGYZES                    VARCHAR(254),
    PELDANYSZAM                   INTEGER,
    LEZARVA                       INTEGER DEFAULT 0,
    FIZETVEDATUM                  DATE,
    VALUTAID                      INTEGER NOT NULL,
    ALAPVALUTAID                  INTEGER NOT NULL,
    KEDVEZMENY                    NUMERIC(3,2),
    MODKESZLET                    INTEGER DEFAULT 0,
    ROGZTIME                      DATE,
    EGYEBSZOVEG                   BLOB SUB_TYPE 1,
    VALLIGSZAM                    VARCHAR(80),
    BANKNEV                       VARCHAR(50),
    EXPORTSZAMLA                  INTEGER DEFAULT 0,
    INVOICEFROMTHIS               INTEGER DEFAULT 0,
    EUROSZORZO                    DOUBLE PRECISION,
    VALLIGSZAMAZO                 VARCHAR(1),
    ROGZDAT                       DATE,
    SZALLITOIRSZ                  VARCHAR(10),
    VEVOIRSZ                      VARCHAR(10),
    VEVOVAROS                     VARCHAR(64),
    SZALLITOVAROS                 VARCHAR(64),
    SZALLITOADOSZAM               VARCHAR(20),
    SZALLITOSWIFTCODE             VARCHAR(11),
    VEVOBANK                      VARCHAR(30),
    SZALLITOBANK                  VARCHAR(30),
    HUFMULTIPLIER                 DOUBLE PRECISION DEFAULT 0,
    USERID                        INTEGER DEFAULT -1,
    VEVOADOSZAM                   VARCHAR(15),
    LEFTSYMBOL                    VARCHAR(4),
    RIGHTSYMBOL                   VARCHAR(4),
    DEFAULTLEFTSYMBOL             VARCHAR(4),
    DEFAULTRIGHTSYMBOL            VARCHAR(4),
    DELIVERYBOOKID                INTEGER,
    VEVOORSZAG                    VARCHAR(32),
    SZALLITOORSZAG                VARCHAR(32),
    FIZMOD                        VARCHAR(32),
    PROVIDER_GROUPMEMBERTAXNUMBER VARCHAR(16)
);
CREATE INDEX SZLEVF_ID ON SZLEVF (ID);
CREATE INDEX SZLEVF_ROGZDAT ON SZLEVF (ROGZDAT, ROGZTIME, UTOTAG, SORSZAM);
CREATE INDEX SZLEVF_SZAMLATIP ON SZLEVF (SZAMLATIP);
CREATE INDEX SZLEVF_SZLSZAM ON SZLEVF (UTOTAG, SORSZAM);
CREATE INDEX SZLEVF_VALUTA ON SZLEVF (VALUTAID);
CREATE INDEX SZLEVF_VEVO ON SZLEVF (VEVONEV, ROGZTIME);

CREATE TABLE SZLEVT (
    ID         INTEGER NOT NULL,
    CIKKAZO    INTEGER,
    CIKKNEV    VARCHAR(160),
    SZJ        VARCHAR(10),
    GYARTSZAM  VARCHAR(24),
    AFAAZO     INTEGER,
    AFA        NUMERIC(3,2),
    MEGJEGYZES VARCHAR(250),
    CIKKSZAM   VARCHAR(15),
    VONALKOD   VARCHAR(13),
    SZAMLAAZO  INTEGER NOT NULL,
    MENNYISEG  DOUBLE PRECISION,
    EGYSEGAR   DOUBLE PRECISION,
    KEDVEZMENY DOUBLE PRECISION,
    ME         VARCHAR(8),
    UNITWEIGHT DOUBLE PRECISION
);
CREATE INDEX SZLEVT_SZAMLAAZO ON SZLEVT (SZAMLAAZO);

CREATE TABLE SZLEVF_TMP (
    ID                            INTEGER NOT NULL,
    SORSZAM                       INTEGER,
    ELOTAG                        VARCHAR(4),
    UTOTAG                        INTEGER,
    RENDELESSZAM                  VARCHAR(16),
    TELJDAT                       DATE,
    FIZHATIDO                     DATE,
    VEVOAZO                       INTEGER,
    VEVONEV                       VARCHAR(100),
    VEVOCIM                       VARCHAR(250),
    VEVOBANKELOTAG                VARCHAR(4),
    VEVOKOZADOSZAM                VARCHAR(50),
    SZALLITONEV                   VARCHAR(100),
    SZALLITOCIM                   VARCHAR(250),
    SZALLITOBANKELOTAG            VARCHAR(4),
    SZALLITOKOZADOSZAM            VARCHAR(50),
    SZAMLATIP                     INTEGER,
    FIZETVE                       INTEGER DEFAULT 0,
    NYOMTATVA                     INTEGER DEFAULT 0,
    MEGJEGYZES                    VARCHAR(254),
    PELDANYSZAM                   INTEGER,
    LEZARVA                       INTEGER DEFAULT 0,
    FIZETVEDATUM                  DATE,
    VALUTAID                      INTEGER NOT NULL,
    ALAPVALUTAID                  INTEGER NOT NULL,
    KEDVEZMENY                    NUMERIC(3,2),
    MODKESZLET                    INTEGER DEFAULT 0,
    ROGZTIME                      DATE,
    EGYEBSZOVEG                   BLOB SUB_TYPE 1,
    VALLIGSZAM                    VARCHAR(80),
    BANKNEV                       VARCHAR(50),
    EXPORTSZAMLA                  INTEGER DEFAULT 0,
    INVOICEFROMTHIS               INTEGER DEFAULT 0,
    EUROSZORZO                    DOUBLE PRECISION,
    VALLIGSZAMAZO                 VARCHAR(1),
    ROGZDAT                       DATE,
    SZALLITOIRSZ                  VARCHAR(10),
    VEVOIRSZ                      VARCHAR(10),
    VEVOVAROS                     VARCHAR(64),
    SZALLITOVAROS                 VARCHAR(64),
    SZALLITOADOSZAM               VARCHAR(20),
    SZALLITOSWIFTCODE             VARCHAR(11),
    VEVOBANK                      VARCHAR(30),
    SZALLITOBANK                  VARCHAR(30),
    HUFMULTIPLIER                 DOUBLE PRECISION DEFAULT 0,
    USERID                        INTEGER DEFAULT -1,
    VEVOADOSZAM                   VARCHAR(15),
    LEFTSYMBOL                    VARCHAR(4),
    RIGHTSYMBOL                   VARCHAR(4),
    DEFAULTLEFTSYMBOL             VARCHAR(4),
    DEFAULTRIGHTSYMBOL            VARCHAR(4),
    DELIVERYBOOKID                INTEGER,
    VEVOORSZAG                    VARCHAR(32),
    SZALLITOORSZAG                VARCHAR(32),
    FIZMOD                        VARCHAR(32),
    PROVIDER_GROUPMEMBERTAXNUMBER VARCHAR(16)
);
CREATE UNIQUE INDEX SZLEVF_TMP_IDX_1 ON SZLEVF_TMP (ID);

CREATE TABLE SZLEVT_TMP (
    ID         INTEGER NOT NULL,
    CIKKAZO    INTEGER,
    CIKKNEV    VARCHAR(160),
    SZJ        VARCHAR(10),
    GYARTSZAM  VARCHAR(24),
    AFAAZO     INTEGER,
    AFA        NUMERIC(3,2),
    MEGJEGYZES VARCHAR(250),
    CIKKSZAM   VARCHAR(15),
    VONALKOD   VARCHAR(13),
    SZAMLAAZO  INTEGER NOT NULL,
    MENNYISEG  DOUBLE PRECISION,
    EGYSEGAR   DOUBLE PRECISION,
    KEDVEZMENY DOUBLE PRECISION,
    ME         VARCHAR(8),
    UNITWEIGHT DOUBLE PRECISION
);
CREATE UNIQUE INDEX SZLEVT_TMP_IDX_1 ON SZLEVT_TMP (ID);
CREATE INDEX SZLEVT_TMP_IDX_2 ON SZLEVT_TMP (SZAMLAAZO);

-- SZALLITOTEL and PARTNERTEL come last: quotations are printed and copied with them.
CREATE TABLE AJANLF (
    ID                            INTEGER NOT NULL,
    SORSZAM                       INTEGER,
    ELOTAG                        VARCHAR(4),
    UTOTAG                        INTEGER,
    RENDELESSZAM                  VARCHAR(16),
    TELJDAT                       DATE,
    FIZHATIDO                     DATE,
    VEVOAZO                       INTEGER,
    VEVONEV                       VARCHAR(100),
    VEVOCIM                       VARCHAR(250),
    VEVOBANKELOTAG                VARCHAR(4),
    VEVOKOZADOSZAM                VARCHAR(50),
    SZALLITONEV                   VARCHAR(100),
    SZALLITOCIM                   VARCHAR(250),
    SZALLITOBANKELOTAG            VARCHAR(4),
    SZALLITOKOZADOSZAM            VARCHAR(50),
    SZAMLATIP                     INTEGER,
    FIZETVE                       INTEGER DEFAULT 0,
    NYOMTATVA                     INTEGER DEFAULT 0,
    MEGJEGYZES                    VARCHAR(254),
    PELDANYSZAM                   INTEGER,
    LEZARVA                       INTEGER DEFAULT 0,
    FIZETVEDATUM                  DATE,
    VALUTAID                      INTEGER NOT NULL,
    ALAPVALUTAID                  INTEGER NOT NULL,
    KEDVEZMENY                    NUMERIC(3,2),
    MODKESZLET                    INTEGER DEFAULT 0,
    ROGZTIME                      DATE,
    EGYEBSZOVEG                   BLOB SUB_TYPE 1,
    VALLIGSZAM                    VARCHAR(80),
    BANKNEV                       VARCHAR(50),
    EXPORTSZAMLA                  INTEGER DEFAULT 0,
    INVOICEFROMTHIS               INTEGER DEFAULT 0,
    EUROSZORZO                    DOUBLE PRECISION,
    VALLIGSZAMAZO                 VARCHAR(1),
    ROGZDAT                       DATE,
    SZALLITOIRSZ                  VARCHAR(10),
    VEVOIRSZ                      VARCHAR(10),
    VEVOVAROS                     VARCHAR(64),
    SZALLITOVAROS                 VARCHAR(64),
    SZALLITOADOSZAM               VARCHAR(20),
    SZALLITOSWIFTCODE             VARCHAR(11),
    VEVOBANK                      VARCHAR(30),
    SZALLITOBANK                  VARCHAR(30),
    HUFMULTIPLIER                 DOUBLE PRECISION DEFAULT 0,
    USERID                        INTEGER DEFAULT -1,
    VEVOADOSZAM                   VARCHAR(15),
    LEFTSYMBOL                    VARCHAR(4),
    RIGHTSYMBOL                   VARCHAR(4),
    DEFAULTLEFTSYMBOL             VARCHAR(4),
    DEFAULTRIGHTSYMBOL            VARCHAR(4),
    QUOTATIONBOOKID               INTEGER,
    VEVOORSZAG                    VARCHAR(32),
    SZALLITOORSZAG                VARCHAR(32),
    CONVERSEVATPAY                SMALLINT DEFAULT 0,
    SENTIMPERATIVE                SMALLINT DEFAULT 0,
    FIZMOD                        VARCHAR(32),
    PROVIDER_GROUPMEMBERTAXNUMBER VARCHAR(16),
    EXPORTTOTHIRDSTATE            SMALLINT,
    CUSTOMER_THIRDSTATETAXID      VARCHAR(50),
    TAXGROUPIDNR                  VARCHAR(16),
    SZALLITOTEL                   VARCHAR(80),
    PARTNERTEL                    VARCHAR(80)
);
CREATE INDEX AJANLF_ID ON AJANLF (ID);
CREATE INDEX AJANLF_ROGZDAT ON AJANLF (ROGZDAT, ROGZTIME, UTOTAG, SORSZAM);
CREATE INDEX AJANLF_SZAMLATIP ON AJANLF (SZAMLATIP);
CREATE INDEX AJANLF_VALUTA ON AJANLF (VALUTAID);
CREATE INDEX AJANLF_VEVO ON AJANLF (VEVONEV, ROGZTIME);

CREATE TABLE AJANLT (
    ID         INTEGER NOT NULL,
    CIKKAZO    INTEGER,
    CIKKNEV    VARCHAR(160),
    SZJ        VARCHAR(10),
    GYARTSZAM  VARCHAR(24),
    AFAAZO     INTEGER,
    AFA        NUMERIC(3,2),
    MEGJEGYZES VARCHAR(250),
    CIKKSZAM   VARCHAR(15),
    VONALKOD   VARCHAR(13),
    SZAMLAAZO  INTEGER NOT NULL,
    MENNYISEG  DOUBLE PRECISION,
    EGYSEGAR   DOUBLE PRECISION,
    KEDVEZMENY DOUBLE PRECISION,
    ME         VARCHAR(8)
);
CREATE INDEX AJANLT_SZAMLAAZO ON AJANLT (SZAMLAAZO);

CREATE TABLE AJANLF_TMP (
    ID                            INTEGER NOT NULL,
    SORSZAM                       INTEGER,
    ELOTAG                        VARCHAR(4),
    UTOTAG                        INTEGER,
    RENDELESSZAM                  VARCHAR(16),
    TELJDAT                       DATE,
    FIZHATIDO                     DATE,
    VEVOAZO                       INTEGER,
    VEVONEV                       VARCHAR(100),
    VEVOCIM                       VARCHAR(250),
    VEVOBANKELOTAG                VARCHAR(4),
    VEVOKOZADOSZAM                VARCHAR(50),
    SZALLITONEV                   VARCHAR(100),
    SZALLITOCIM                   VARCHAR(250),
    SZALLITOBANKELOTAG            VARCHAR(4),
    SZALLITOKOZADOSZAM            VARCHAR(50),
    SZAMLATIP                     INTEGER,
    FIZETVE                       INTEGER DEFAULT 0,
    NYOMTATVA                     INTEGER DEFAULT 0,
    MEGJEGYZES                    VARCHAR(254),
    PELDANYSZAM                   INTEGER,
    LEZARVA                       INTEGER DEFAULT 0,
    FIZETVEDATUM                  DATE,
    VALUTAID                      INTEGER NOT NULL,
    ALAPVALUTAID                  INTEGER NOT NULL,
    KEDVEZMENY                    NUMERIC(3,2),
    MODKESZLET                    INTEGER DEFAULT 0,
    ROGZTIME                      DATE,
    EGYEBSZOVEG                   BLOB SUB_TYPE 1,
    VALLIGSZAM                    VARCHAR(80),
    BANKNEV                       VARCHAR(50),
    EXPORTSZAMLA                  INTEGER DEFAULT 0,
    INVOICEFROMTHIS               INTEGER DEFAULT 0,
    EUROSZORZO                    DOUBLE PRECISION,
    VALLIGSZAMAZO                 VARCHAR(1),
    ROGZDAT                       DATE,
    SZALLITOTEL                   VARCHAR(80),
    PARTNERTEL                    VARCHAR(80),
    SZALLITOIRSZ                  VARCHAR(10),
    VEVOIRSZ                      VARCHAR(10),
    VEVOVAROS                     VARCHAR(64),
    SZALLITOVAROS                 VARCHAR(64),
    SZALLITOADOSZAM               VARCHAR(20),
    SZALLITOSWIFTCODE             VARCHAR(11),
    VEVOBANK                      VARCHAR(30),
    SZALLITOBANK                  VARCHAR(30),
    HUFMULTIPLIER                 DOUBLE PRECISION DEFAULT 0,
    USERID                        INTEGER DEFAULT -1,
    VEVOADOSZAM                   VARCHAR(15),
    LEFTSYMBOL                    VARCHAR(4),
    RIGHTSYMBOL                   VARCHAR(4),
    DEFAULTLEFTSYMBOL             VARCHAR(4),
    DEFAULTRIGHTSYMBOL            VARCHAR(4),
    QUOTATIONBOOKID               INTEGER,
    VEVOORSZAG                    VARCHAR(32),
    SZALLITOORSZAG                VARCHAR(32),
    CONVERSEVATPAY                SMALLINT DEFAULT 0,
    FIZMOD                        VARCHAR(32),
    PROVIDER_GROUPMEMBERTAXNUMBER VARCHAR(16),
    EXPORTTOTHIRDSTATE            SMALLINT,
    CUSTOMER_THIRDSTATETAXID      VARCHAR(50),
    TAXGROUPIDNR                  VARCHAR(16)
);
CREATE UNIQUE INDEX AJANLF_TMP_IDX_1 ON AJANLF_TMP (ID);

CREATE TABLE AJANLT_TMP (
    ID         INTEGER NOT NULL,
    CIKKAZO    INTEGER,
    CIKKNEV    VARCHAR(160),
    SZJ        VARCHAR(10),
    GYARTSZAM  VARCHAR(24),
    AFAAZO     INTEGER,
    AFA        NUMERIC(3,2),
    MEGJEGYZES VARCHAR(250),
    CIKKSZAM   VARCHAR(15),
    VONALKOD   VARCHAR(13),
    SZAMLAAZO  INTEGER NOT NULL,
    MENNYISEG  DOUBLE PRECISION,
    EGYSEGAR   DOUBLE PRECISION,
    KEDVEZMENY DOUBLE PRECISION,
    ME         VARCHAR(8)
);
CREATE UNIQUE INDEX AJANLT_TMP_IDX_1 ON AJANLT_TMP (ID);
CREATE INDEX AJANLT_TMP_IDX_2 ON AJANLT_TMP (SZAMLAAZO);

CREATE TABLE BEBIZF (
    ID                            INTEGER NOT NULL,
    SORSZAM                       INTEGER,
    ELOTAG                        VARCHAR(4),
    UTOTAG                        INTEGER,
    RENDELESSZAM                  VARCHAR(16),
    TELJDAT                       DATE,
    FIZHATIDO                     DATE,
    VEVOAZO                       INTEGER,
    VEVONEV                       VARCHAR(100),
    VEVOCIM                       VARCHAR(250),
    VEVOBANKELOTAG                VARCHAR(4),
    VEVOKOZADOSZAM                VARCHAR(50),
    SZALLITONEV                   VARCHAR(100),
    SZALLITOCIM                   VARCHAR(250),
    SZALLITOBANKELOTAG            VARCHAR(4),
    SZALLITOKOZADOSZAM            VARCHAR(50),
    SZAMLATIP                     INTEGER,
    FIZETVE                       INTEGER DEFAULT 0,
    NYOMTATVA                     INTEGER DEFAULT 0,
    MEGJEGYZES                    VARCHAR(254),
    PELDANYSZAM                   INTEGER,
    LEZARVA                       INTEGER DEFAULT 0,
    FIZETVEDATUM                  DATE,
    VALUTAID                      INTEGER NOT NULL,
    ALAPVALUTAID                  INTEGER NOT NULL,
    KEDVEZMENY                    NUMERIC(3,2),
    MODKESZLET                    INTEGER DEFAULT 0,
    ROGZTIME                      DATE,
    EGYEBSZOVEG                   BLOB SUB_TYPE 1,
    VALLIGSZAM                    VARCHAR(80),
    BANKNEV                       VARCHAR(50),
    EXPORTSZAMLA                  INTEGER DEFAULT 0,
    INVOICEFROMTHIS               INTEGER DEFAULT 0,
    EUROSZORZO                    DOUBLE PRECISION,
    VALLIGSZAMAZO                 VARCHAR(1),
    ROGZDAT                       DATE,
    SZALLITOIRSZ                  VARCHAR(10),
    VEVOIRSZ                      VARCHAR(10),
    VEVOVAROS                     VARCHAR(64),
    SZALLITOVAROS                 VARCHAR(64),
    SZALLITOADOSZAM               VARCHAR(20),
    VEVOSWIFTCODE                 VARCHAR(11),
    VEVOBANK                      VARCHAR(30),
    SZALLITOBANK                  VARCHAR(30),
    HUFMULTIPLIER                 DOUBLE PRECISION DEFAULT 0,
    ROUNDTOFIVE                   SMALLINT DEFAULT 0,
    USERID                        INTEGER DEFAULT -1,
    STOCKID                       SMALLINT DEFAULT 0,
    VEVOADOSZAM                   VARCHAR(15),
    LEFTSYMBOL                    VARCHAR(4),
    RIGHTSYMBOL                   VARCHAR(4),
    DEFAULTLEFTSYMBOL             VARCHAR(4),
    DEFAULTRIGHTSYMBOL            VARCHAR(4),
    INCOMINGCERTBOOKID            INTEGER,
    VEVOORSZAG                    VARCHAR(32),
    SZALLITOORSZAG                VARCHAR(32),
    FIZMOD                        VARCHAR(32),
    PROVIDER_GROUPMEMBERTAXNUMBER VARCHAR(16)
);
CREATE INDEX BEBIZF_ID ON BEBIZF (ID);
CREATE INDEX BEBIZF_ROGZDAT ON BEBIZF (ROGZDAT, ELOTAG, SORSZAM, UTOTAG);
CREATE INDEX BEBIZF_FIZETVE ON BEBIZF (FIZETVE);
CREATE INDEX BEBIZF_SZAMLATIP ON BEBIZF (SZAMLATIP);
CREATE INDEX BEBIZF_VALUTA ON BEBIZF (VALUTAID);
CREATE INDEX BEBIZF_FIZHATIDO ON BEBIZF (FIZHATIDO, ELOTAG, SORSZAM, UTOTAG);
CREATE INDEX BEBIZF_SZALLITO ON BEBIZF (SZALLITONEV, ROGZTIME);
CREATE INDEX BEBIZF_SORSZAM ON BEBIZF (UTOTAG, ELOTAG, SORSZAM);

CREATE TABLE BEBIZT (
    ID         INTEGER NOT NULL,
    CIKKAZO    INTEGER,
    CIKKNEV    VARCHAR(160),
    SZJ        VARCHAR(10),
    GYARTSZAM  VARCHAR(24),
    AFAAZO     INTEGER,
    AFA        NUMERIC(3,2),
    MEGJEGYZES VARCHAR(250),
    CIKKSZAM   VARCHAR(15),
    VONALKOD   VARCHAR(13),
    SZAMLAAZO  INTEGER NOT NULL,
    MENNYISEG  DOUBLE PRECISION,
    EGYSEGAR   DOUBLE PRECISION,
    KEDVEZMENY DOUBLE PRECISION,
    ME         VARCHAR(8)
);
CREATE INDEX BEBIZT_SZAMLAAZO ON BEBIZT (SZAMLAAZO);

CREATE TABLE BEBIZF_TMP (
    ID                            INTEGER NOT NULL,
    SORSZAM                       INTEGER,
    ELOTAG                        VARCHAR(4),
    UTOTAG                        INTEGER,
    RENDELESSZAM                  VARCHAR(16),
    TELJDAT                       DATE,
    FIZHATIDO                     DATE,
    VEVOAZO                       INTEGER,
    VEVONEV                       VARCHAR(100),
    VEVOCIM                       VARCHAR(250),
    VEVOBANKELOTAG                VARCHAR(4),
    VEVOKOZADOSZAM                VARCHAR(50),
    SZALLITONEV                   VARCHAR(100),
    SZALLITOCIM                   VARCHAR(250),
    SZALLITOBANKELOTAG            VARCHAR(4),
    SZALLITOKOZADOSZAM            VARCHAR(50),
    SZAMLATIP                     INTEGER,
    FIZETVE                       INTEGER DEFAULT 0,
    NYOMTATVA                     INTEGER DEFAULT 0,
    MEGJEGYZES                    VARCHAR(254),
    PELDANYSZAM                   INTEGER,
    LEZARVA                       INTEGER DEFAULT 0,
    FIZETVEDATUM                  DATE,
    VALUTAID                      INTEGER NOT NULL,
    ALAPVALUTAID                  INTEGER NOT NULL,
    KEDVEZMENY                    NUMERIC(3,2),
    MODKESZLET                    INTEGER DEFAULT 0,
    ROGZTIME                      DATE,
    EGYEBSZOVEG                   BLOB SUB_TYPE 1,
    VALLIGSZAM                    VARCHAR(80),
    BANKNEV                       VARCHAR(50),
    EXPORTSZAMLA                  INTEGER DEFAULT 0,
    INVOICEFROMTHIS               INTEGER DEFAULT 0,
    EUROSZORZO                    DOUBLE PRECISION,
    VALLIGSZAMAZO                 VARCHAR(1),
    ROGZDAT                       DATE,
    SZALLITOIRSZ                  VARCHAR(10),
    VEVOIRSZ                      VARCHAR(10),
    VEVOVAROS                     VARCHAR(64),
    SZALLITOVAROS                 VARCHAR(64),
    SZALLITOADOSZAM               VARCHAR(20),
    VEVOSWIFTCODE                 VARCHAR(11),
    VEVOBANK                      VARCHAR(30),
    SZALLITOBANK                  VARCHAR(30),
    HUFMULTIPLIER                 DOUBLE PRECISION DEFAULT 0,
    ROUNDTOFIVE                   SMALLINT DEFAULT 0,
    USERID                        INTEGER DEFAULT -1,
    VEVOADOSZAM                   VARCHAR(15),
    LEFTSYMBOL                    VARCHAR(4),
    RIGHTSYMBOL                   VARCHAR(4),
    DEFAULTLEFTSYMBOL             VARCHAR(4),
    DEFAULTRIGHTSYMBOL            VARCHAR(4),
    INCOMINGCERTBOOKID            INTEGER,
    VEVOORSZAG                    VARCHAR(32),
    SZALLITOORSZAG                VARCHAR(32),
    FIZMOD                        VARCHAR(32),
    PROVIDER_GROUPMEMBERTAXNUMBER VARCHAR(16)
);
CREATE UNIQUE INDEX BEBIZF_TMP_IDX_1 ON BEBIZF_TMP (ID);

CREATE TABLE BEBIZT_TMP (
    ID         INTEGER NOT NULL,
    CIKKAZO    INTEGER,
    CIKKNEV    VARCHAR(160),
    SZJ        VARCHAR(10),
    GYARTSZAM  VARCHAR(24),
    AFAAZO     INTEGER,
    AFA        NUMERIC(3,2),
    MEGJEGYZES VARCHAR(250),
    CIKKSZAM   VARCHAR(15),
    VONALKOD   VARCHAR(13),
    SZAMLAAZO  INTEGER NOT NULL,
    MENNYISEG  DOUBLE PRECISION,
    EGYSEGAR   DOUBLE PRECISION,
    KEDVEZMENY DOUBLE PRECISION,
    ME         VARCHAR(8)
);
CREATE UNIQUE INDEX BEBIZT_TMP_IDX_1 ON BEBIZT_TMP (ID);
CREATE INDEX BEBIZT_TMP_IDX_2 ON BEBIZT_TMP (SZAMLAAZO);

CREATE TABLE SZLAKIT_ENVFEE (
    SZLAKITID     INTEGER NOT NULL,
    ENVFEEID      INTEGER NOT NULL,
    ENVFEECODE    VARCHAR(16),
    QUANTITY      DOUBLE PRECISION,
    NAME          VARCHAR(128),
    CHARGES       DOUBLE PRECISION,
    CUSTOMERDEBIT SMALLINT,
    TEXT          BLOB SUB_TYPE 1,
    TAX           NUMERIC(3,2),
    TAXID         INTEGER
);
CREATE INDEX ENVFEECODE_IDX ON SZLAKIT_ENVFEE (ENVFEEID);
CREATE INDEX SZLAKITID_IDX ON SZLAKIT_ENVFEE (SZLAKITID);

CREATE TABLE SZLAKIT_TMP_ENVFEE (
    SZLAKITID     INTEGER NOT NULL,
    ENVFEEID      INTEGER NOT NULL,
    ENVFEECODE    VARCHAR(16),
    QUANTITY      DOUBLE PRECISION,
    NAME          VARCHAR(128),
    CHARGES       DOUBLE PRECISION,
    CUSTOMERDEBIT SMALLINT,
    TEXT          BLOB SUB_TYPE 1,
    TAX           NUMERIC(3,2),
    TAXID         INTEGER
);
CREATE INDEX TMP_ENVFEECODE_IDX ON SZLAKIT_TMP_ENVFEE (ENVFEEID);
CREATE INDEX TMP_SZLAKITID_IDX ON SZLAKIT_TMP_ENVFEE (SZLAKITID);

CREATE TABLE BEPENZTARBIZ (
    ID              INTEGER NOT NULL,
    SZAMLAAZO       INTEGER,
    SORSZAM         INTEGER,
    UTOTAG          INTEGER,
    KIBOCSATONEV    VARCHAR(250),
    KIBOCSATOCIM    VARCHAR(250),
    BEFIZETONEV     VARCHAR(250),
    BEFIZETOCIM     VARCHAR(250),
    JOGCIM          VARCHAR(250),
    PENZTAROSNEV    VARCHAR(150),
    KASSZAAZONOSITO VARCHAR(50),
    BEFIZDATUM      DATE,
    SZAMLASZAM      VARCHAR(20),
    BEFIZOSSZEG     DOUBLE PRECISION,
    LEFTSYMBOL      VARCHAR(4),
    RIGHTSYMBOL     VARCHAR(4),
    CURRENCYID      INTEGER DEFAULT 0,
    CHESTINBOOKID   INTEGER DEFAULT 0,
    ELOTAG          VARCHAR(4),
    CERTTYPE        SMALLINT DEFAULT 0
);

CREATE TABLE KIPENZTARBIZ (
    ID              INTEGER NOT NULL,
    SORSZAM         INTEGER,
    UTOTAG          INTEGER,
    DATUM           DATE,
    PENZTAR         VARCHAR(32),
    KASSZAAZONOSITO VARCHAR(32),
    KIFIZETONEV     VARCHAR(128),
    KIFIZETOCIM     VARCHAR(128),
    JOGCIM          VARCHAR(64),
    ATVEVO          VARCHAR(32),
    OSSZEG          DOUBLE PRECISION,
    ALAPSZAMLASZAM  VARCHAR(16),
    ALAPSZAMLAAZO   INTEGER,
    SZOVEG          VARCHAR(128),
    MELLEKLET       SMALLINT,
    LEFTSYMBOL      VARCHAR(4),
    RIGHTSYMBOL     VARCHAR(4),
    CURRENCYID      INTEGER DEFAULT 0,
    CHESTOUTBOOKID  INTEGER DEFAULT 0,
    ELOTAG          VARCHAR(4),
    CERTTYPE        SMALLINT DEFAULT 0,
    CONSTRAINT KIPENZTARBIZ_PK PRIMARY KEY (ID)
);
CREATE INDEX KIPENZTARBIZ_BSZAM ON KIPENZTARBIZ (UTOTAG, SORSZAM);
CREATE INDEX KIPENZTARBIZ_DATUM ON KIPENZTARBIZ (DATUM, UTOTAG, SORSZAM);

CREATE TABLE INSTALMENT_INVOICE (
    ID          INTEGER NOT NULL,
    INVOICEID   INTEGER NOT NULL,
    PAYVALUE    DOUBLE PRECISION,
    PAYDATE     DATE,
    VOUCHERDATA VARCHAR(32)
);
CREATE UNIQUE INDEX INSTALMENT_INVOICE_PK ON INSTALMENT_INVOICE (ID);
CREATE INDEX INVOICEID_IDX ON INSTALMENT_INVOICE (INVOICEID);

CREATE TABLE INSTALMENT_QUOTATION (
    ID          INTEGER NOT NULL,
    QUOTATIONID INTEGER NOT NULL,
    PAYVALUE    DOUBLE PRECISION,
    CURRENCYID  INTEGER,
    RECORDDATE  DATE,
    VOUCHERDATA VARCHAR(32),
    CONSTRAINT INSTALMENT_QUOTATION_PK PRIMARY KEY (ID)
);
CREATE INDEX QUOTATIONID_IDX ON INSTALMENT_QUOTATION (QUOTATIONID);

-- ------------------------------------------------------------------------------------------------
-- Master data: products, customers, currencies, VAT keys, units, payment modes, the
-- firm's bank accounts, fee and erasing codes, rounding methods, the tax authority's
-- code tables, postal codes and the six document books.
-- ------------------------------------------------------------------------------------------------

-- The row with ID -1 is the advance-payment (deposit) pseudo-product.
CREATE TABLE PRODUCT (
    ID                 INTEGER NOT NULL,
    WEBID              INTEGER DEFAULT 0,
    MANUFACTURERID     INTEGER DEFAULT NULL,
    QUANTITY           DOUBLE PRECISION DEFAULT 0,
    MODEL              VARCHAR(32) DEFAULT NULL,
    IMAGE              VARCHAR(255) DEFAULT NULL,
    LISTPRICE          DOUBLE PRECISION DEFAULT 0,
    MODIFIED           DATE,
    STATUS             INTEGER DEFAULT 2,
    BIGIMAGE           VARCHAR(255) DEFAULT NULL,
    IMAGESTATUS        SMALLINT DEFAULT 0,
    BIGIMAGESTATUS     SMALLINT DEFAULT 0,
    SZJ                VARCHAR(10),
    ARTICLENR          VARCHAR(15),
    PRODUCTIONNR       VARCHAR(24),
    BARCODE            VARCHAR(13),
    QUANTITYSTATUS     INTEGER DEFAULT 0,
    MINIMUMSTOCK       DOUBLE PRECISION DEFAULT 0,
    SELECTED           SMALLINT DEFAULT 0,
    LASTINITIALCOST    DOUBLE PRECISION DEFAULT 0,
    ACTIVEITEM         SMALLINT DEFAULT 0,
    PRODUCTTYPE        SMALLINT DEFAULT 0,
    GENERATEDBARCODE   SMALLINT DEFAULT 0,
    WSPRODUCT          SMALLINT DEFAULT 0,
    ISDELETE           INTEGER DEFAULT 0,
    ISACTIVE           SMALLINT DEFAULT 1,
    DISCOUNT           DOUBLE PRECISION DEFAULT 0,
    SHOWONFIRSTPAGE    SMALLINT DEFAULT 0,
    SPECIALPRICE       DOUBLE PRECISION DEFAULT 0,
    SPECIALEXPIRE      INTEGER DEFAULT 0,
    CURRENCYID         INTEGER,
    NOTE               VARCHAR(255),
    TAXID              INTEGER DEFAULT NULL,
    TAX                NUMERIC(3,2),
    WSQUANTITY         DOUBLE PRECISION DEFAULT 0,
    DELIVERYDEADLINEID INTEGER,
    WEIGHT             DOUBLE PRECISION DEFAULT 0,
    PLUID              INTEGER,
    PLUSTATUS          SMALLINT,
    ENVFEEADDED        INTEGER,
    QU                 VARCHAR(8),
    CLASSNUMBERTYPE    SMALLINT,
    UNITWEIGHT         DOUBLE PRECISION,
    CONVERSEVATPAY     SMALLINT,
    MEDIATEDSERVICE    SMALLINT,
    QUID               INTEGER,
    PRODUCTSUBTYPE     SMALLINT,
    DRSKIND            SMALLINT,
    LINKEDPRODUCTID    INTEGER,
    CONSTRAINT PRODUCT_PK PRIMARY KEY (ID)
);
CREATE INDEX PLUID_IDX ON PRODUCT (PLUID);
CREATE INDEX PRODUCT_MANUFACTURER ON PRODUCT (MANUFACTURERID);

CREATE TABLE PRODUCTDESCRIPTION (
    PRODUCTID   INTEGER DEFAULT 0 NOT NULL,
    LOCALE      VARCHAR(3),
    NAME        VARCHAR(160),
    DESCRIPTION BLOB SUB_TYPE 1
);
CREATE INDEX PD_LOCALE_NAME ON PRODUCTDESCRIPTION (LOCALE, NAME);
CREATE INDEX PD_LOCALE_PRODUCT ON PRODUCTDESCRIPTION (LOCALE, PRODUCTID);
CREATE INDEX PD_PRODUCT ON PRODUCTDESCRIPTION (PRODUCTID);

CREATE TABLE CATEGORY (
    ID            INTEGER NOT NULL,
    NAME          VARCHAR(32),
    PARENTID      INTEGER,
    STATUS        INTEGER DEFAULT 2 NOT NULL,
    HASCHILD      INTEGER DEFAULT 0,
    CORDER        INTEGER DEFAULT 0,
    NAMEWITHORDER VARCHAR(40),
    WEBID         INTEGER DEFAULT 0,
    IMAGE         VARCHAR(64),
    CONSTRAINT CATEGORY_PK PRIMARY KEY (ID)
);
CREATE INDEX PARENT_CATEGORY ON CATEGORY (PARENTID);
CREATE INDEX PARENT_NAME ON CATEGORY (PARENTID, NAME);

CREATE TABLE CATEGORYDESCRIPTION (
    CATEGORYID  INTEGER,
    NAME        VARCHAR(32),
    LOCALE      VARCHAR(3) DEFAULT '0',
    DESCRIPTION BLOB SUB_TYPE 1
);

CREATE TABLE PRODUCT_CATEGORY (
    ID         INTEGER,
    PRODUCTID  INTEGER NOT NULL,
    CATEGORYID INTEGER NOT NULL,
    STATUS     INTEGER DEFAULT 2,
    CONSTRAINT PRODUCT_CATEGORY_PK PRIMARY KEY (CATEGORYID, PRODUCTID)
);
CREATE INDEX PRODUCT_CATEGORY_PRODUCT ON PRODUCT_CATEGORY (PRODUCTID);

CREATE TABLE CUSTOMER (
    ID                    INTEGER NOT NULL,
    WEBID                 INTEGER DEFAULT NULL,
    ACTIVEITEM            SMALLINT DEFAULT 0,
    NAME                  VARCHAR(128),
    ZIP                   VARCHAR(10),
    CITY                  VARCHAR(64),
    ADDRESS               VARCHAR(128),
    POSTNAME              VARCHAR(128),
    POSTZIP               VARCHAR(10),
    POSTCITY              VARCHAR(64),
    POSTADDRESS           VARCHAR(128),
    ACCOUNTPREFIX         VARCHAR(4),
    ACCOUNTNR             VARCHAR(30),
    EUTAXNR               VARCHAR(50),
    PHONE                 VARCHAR(256),
    FAX                   VARCHAR(32),
    EMAIL                 VARCHAR(96),
    CONTACT               VARCHAR(128),
    DISCOUNT              DOUBLE PRECISION DEFAULT 0,
    COMMENT               VARCHAR(255),
    RELIABILITY           SMALLINT DEFAULT 10,
    TAXNR                 VARCHAR(15),
    PAYMENTID             INTEGER DEFAULT 0,
    PAYMENTDEADLINE       INTEGER DEFAULT 0,
    ENVFEE_ENABLED        SMALLINT,
    TAXNUMBERTYPE         SMALLINT,
    REMOTEPRINTDISABLED   SMALLINT,
    COUNTRY               VARCHAR(32),
    POSTCOUNTRY           VARCHAR(32),
    CONVERSEVATPAY        SMALLINT,
    SEPADDR               SMALLINT,
    ISFOREIGNADDR         SMALLINT,
    ADDRESSTYPE           VARCHAR(16),
    HOUSENR               VARCHAR(8),
    DISTRICT              VARCHAR(8),
    BUILDING              VARCHAR(16),
    STAIRWAYNR            VARCHAR(8),
    FLOOR                 VARCHAR(8),
    DOORNR                VARCHAR(8),
    TAXGROUPIDNR          VARCHAR(16),
    COUNTRYCODE           VARCHAR(2),
    TAXPAYERTYPE          INTEGER,
    LOTNUMBER             VARCHAR(18),
    EUCOMMUNITYMEMBER     SMALLINT,
    THIRDSTATETAXID       VARCHAR(50),
    CUSTOMERGROUPID       INTEGER,
    CONTINUOUSFULFILLMENT SMALLINT DEFAULT 0,
    CONSTRAINT CUSTOMER_PK PRIMARY KEY (ID)
);
CREATE INDEX CGROUPID_IDX ON CUSTOMER (CUSTOMERGROUPID);

CREATE TABLE CUSTOMERGROUP (
    ID        INTEGER NOT NULL,
    NAME      VARCHAR(32),
    COLOR     INTEGER,
    ISDEFAULT SMALLINT DEFAULT 0,
    NOTE      VARCHAR(256),
    CONSTRAINT CUSTOMERGROUP_PK PRIMARY KEY (ID)
);

CREATE TABLE CURRENCY (
    ISDEFAULT     SMALLINT DEFAULT 0,
    ID            INTEGER NOT NULL,
    LEFTSYMBOL    VARCHAR(4),
    RIGHTSYMBOL   VARCHAR(4),
    INWEBSHOP     SMALLINT DEFAULT 0,
    DATEMODIFIED  DATE,
    WEBID         INTEGER,
    DECIMALVALUES SMALLINT DEFAULT 0,
    TITLE         VARCHAR(32),
    CVALUE        DOUBLE PRECISION DEFAULT 0,
    STATUS        INTEGER DEFAULT 0,
    CODE          VARCHAR(8),
    OUTSIDEMNB    SMALLINT DEFAULT 0,
    CONSTRAINT CURRENCY_PK PRIMARY KEY (ID)
);

CREATE TABLE TAX (
    ID             INTEGER NOT NULL,
    TAXVALUE       NUMERIC(3,2),
    INWEBSHOP      SMALLINT DEFAULT 0,
    STATUS         INTEGER DEFAULT 0,
    WEBID          INTEGER DEFAULT 0,
    ISDEFAULT      SMALLINT DEFAULT 0,
    ECRID          SMALLINT,
    NAME           VARCHAR(32),
    ISACTIVE       SMALLINT DEFAULT 1,
    ADDITIONALTEXT VARCHAR(255),
    INFOREIGNSALES SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX TAX_PK ON TAX (ID);

CREATE TABLE ME (
    ID        INTEGER NOT NULL,
    ISDEFAULT SMALLINT DEFAULT 0,
    ME        VARCHAR(8),
    NAVQUID   INTEGER
);
CREATE INDEX ME_MEX ON ME (ME);

CREATE TABLE FIZMOD (
    ID                 INTEGER NOT NULL,
    FIZHAT             INTEGER,
    FIZETVE            INTEGER,
    ISDEFAULT          SMALLINT DEFAULT 0,
    INSPECIE           SMALLINT DEFAULT 0,
    FIZMOD             VARCHAR(32),
    NAVPAYMENTMETHODID INTEGER
);

CREATE TABLE PROVIDERBANKDATA (
    ID            INTEGER NOT NULL,
    BANKNAME      VARCHAR(32),
    IBAN          VARCHAR(4),
    SWIFTCODE     VARCHAR(11),
    DEFAULTRECORD INTEGER,
    ACCOUNTNUMBER VARCHAR(30),
    CURRENCYID    INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX PROVIDERBANKDATA_IDX ON PROVIDERBANKDATA (ID);

CREATE TABLE ENVFEECODES (
    ID             INTEGER NOT NULL,
    NAME           VARCHAR(128),
    CODETYPE       VARCHAR(16),
    IDCODE1_CSK    VARCHAR(1),
    TRANSCODE_KT   VARCHAR(2),
    ORIGINCODE_KT  VARCHAR(2),
    IDCODE2_CSK    VARCHAR(2),
    TRANSCODE_CSK  VARCHAR(2),
    ORIGINCODE_CSK VARCHAR(2),
    IDCODE_KT      VARCHAR(3),
    FULLCODE       VARCHAR(16),
    CHARGES        DOUBLE PRECISION,
    TEXT           BLOB SUB_TYPE 1,
    CODEKIND       SMALLINT,
    CUSTOMERDEBIT  SMALLINT,
    CONSTRAINT ENVFEECODES_PK PRIMARY KEY (ID)
);
CREATE INDEX FULLCODE_IDX ON ENVFEECODES (FULLCODE);

CREATE TABLE PRODUCT_ENVFEE (
    PRODUCTID INTEGER NOT NULL,
    ENVFEEID  INTEGER NOT NULL,
    QUANTITY  DOUBLE PRECISION
);
CREATE INDEX ENVFEEID_IDX ON PRODUCT_ENVFEE (ENVFEEID);
CREATE INDEX PRODUCTID_IDX ON PRODUCT_ENVFEE (PRODUCTID);

CREATE TABLE DATAERASINGCODE (
    ID       INTEGER NOT NULL,
    CODE     VARCHAR(32),
    ATTACHED SMALLINT DEFAULT 0,
    CONSTRAINT DATAERASINGCODE_PK PRIMARY KEY (ID)
);

CREATE TABLE ROUNDINGMETHOD (
    ID               INTEGER NOT NULL,
    NAME             VARCHAR(24),
    ISDEFAULT        SMALLINT,
    SUBTOTALROUND    INTEGER,
    TOTALROUND       INTEGER,
    PAYABLEROUND     INTEGER,
    SENSITIVITY      DOUBLE PRECISION,
    ROUNDTO5ENABLED  SMALLINT,
    ROUNDTO5ONLYCASH SMALLINT,
    UNITPRICEROUND   INTEGER,
    CONSTRAINT ROUNDINGMETHOD_PK PRIMARY KEY (ID)
);

CREATE TABLE NAVQU (
    ID           INTEGER NOT NULL,
    NAVQU        VARCHAR(32),
    DISPLAYLABEL VARCHAR(32),
    CONSTRAINT NAVQU_PK PRIMARY KEY (ID)
);

CREATE TABLE NAVPAYMENTMETHOD (
    ID               INTEGER NOT NULL,
    NAVPAYMENTMETHOD VARCHAR(32),
    DISPLAYLABEL     VARCHAR(32),
    CONSTRAINT NAVPAYMENTMETHOD_PK PRIMARY KEY (ID)
);

CREATE TABLE ZIP_HUN (
    ZIP  VARCHAR(4),
    CITY VARCHAR(45)
);
CREATE INDEX ZIP_IDX ON ZIP_HUN (ZIP);

CREATE TABLE INVOICEBOOKS (
    ID               INTEGER NOT NULL,
    NAME             VARCHAR(16),
    PREFIX           VARCHAR(4),
    FIRSTNUMBER      INTEGER,
    NUMBER           INTEGER,
    SUFFIX           INTEGER,
    COPIES           SMALLINT,
    ISDEFAULT        SMALLINT DEFAULT 0,
    ISACTIVE         SMALLINT DEFAULT 1,
    CURRENCYID       INTEGER DEFAULT 0,
    BANKDATAID       INTEGER DEFAULT 0,
    MOREINFO         BLOB SUB_TYPE 1,
    ROUNDINGMETHODID INTEGER,
    OSS              SMALLINT DEFAULT 0,
    TEMPLATEID       INTEGER,
    CONSTRAINT INVOICEBOOKS_PK PRIMARY KEY (ID)
);

CREATE TABLE DELIVERYBOOKS (
    ID               INTEGER NOT NULL,
    NAME             VARCHAR(16),
    PREFIX           VARCHAR(4),
    FIRSTNUMBER      INTEGER,
    NUMBER           INTEGER,
    SUFFIX           INTEGER,
    COPIES           SMALLINT,
    ISDEFAULT        SMALLINT DEFAULT 0,
    ISACTIVE         SMALLINT DEFAULT 1,
    CURRENCYID       INTEGER DEFAULT 0,
    BANKDATAID       INTEGER DEFAULT 0,
    STRICTRECONING   SMALLINT DEFAULT 0,
    ROUNDINGMETHODID INTEGER,
    CONSTRAINT DELIVERYBOOKS_PK PRIMARY KEY (ID)
);

CREATE TABLE QUOTATIONBOOKS (
    ID               INTEGER NOT NULL,
    NAME             VARCHAR(16),
    PREFIX           VARCHAR(4),
    FIRSTNUMBER      INTEGER,
    NUMBER           INTEGER,
    SUFFIX           INTEGER,
    COPIES           SMALLINT,
    ISDEFAULT        SMALLINT DEFAULT 0,
    ISACTIVE         SMALLINT DEFAULT 1,
    CURRENCYID       INTEGER DEFAULT 0,
    BANKDATAID       INTEGER DEFAULT 0,
    ROUNDINGMETHODID INTEGER,
    CONSTRAINT QUOTATIONBOOKS_PK PRIMARY KEY (ID)
);

CREATE TABLE INCOMINGCERTBOOKS (
    ID               INTEGER NOT NULL,
    NAME             VARCHAR(16),
    PREFIX           VARCHAR(4),
    FIRSTNUMBER      INTEGER,
    NUMBER           INTEGER,
    SUFFIX           INTEGER,
    COPIES           SMALLINT,
    ISDEFAULT        SMALLINT DEFAULT 0,
    ISACTIVE         SMALLINT DEFAULT 1,
    CURRENCYID       INTEGER DEFAULT 0,
    ROUNDINGMETHODID INTEGER,
    CONSTRAINT INCOMINGCERTBOOKS_PK PRIMARY KEY (ID)
);

CREATE TABLE CHESTINBOOKS (
    ID               INTEGER NOT NULL,
    NAME             VARCHAR(16),
    PREFIX           VARCHAR(4),
    FIRSTNUMBER      INTEGER,
    NUMBER           INTEGER,
    SUFFIX           INTEGER,
    COPIES           SMALLINT,
    ISDEFAULT        SMALLINT DEFAULT 0,
    ISACTIVE         SMALLINT DEFAULT 1,
    CURRENCYID       INTEGER DEFAULT 0,
    STRICTRECONING   SMALLINT DEFAULT 0,
    ROUNDINGMETHODID INTEGER,
    CONSTRAINT CHESTINBOOKS_PK PRIMARY KEY (ID)
);

CREATE TABLE CHESTOUTBOOKS (
    ID               INTEGER NOT NULL,
    NAME             VARCHAR(16),
    PREFIX           VARCHAR(4),
    FIRSTNUMBER      INTEGER,
    NUMBER           INTEGER,
    SUFFIX           INTEGER,
    COPIES           SMALLINT,
    ISDEFAULT        SMALLINT DEFAULT 0,
    ISACTIVE         SMALLINT DEFAULT 1,
    CURRENCYID       INTEGER DEFAULT 0,
    STRICTRECONING   SMALLINT DEFAULT 0,
    ROUNDINGMETHODID INTEGER,
    CONSTRAINT CHESTOUTBOOKS_PK PRIMARY KEY (ID)
);

-- ------------------------------------------------------------------------------------------------
-- Master tables of the first versions, read only by the schema upgrade.
-- ------------------------------------------------------------------------------------------------

CREATE TABLE CIKK (
    ID               INTEGER NOT NULL,
    CIKKNEV          VARCHAR(160),
    SZJ              VARCHAR(10),
    CIKKSZAM         VARCHAR(15),
    GYARTSZAM        VARCHAR(24),
    VONALKOD         VARCHAR(13),
    ME               VARCHAR(8),
    SELECTED         INTEGER,
    AFA              NUMERIC(3,2),
    AFAAZO           INTEGER,
    KESZLET          DOUBLE PRECISION,
    MINKESZ          DOUBLE PRECISION,
    EGYSEGAR         DOUBLE PRECISION,
    UTBESZAR         DOUBLE PRECISION,
    KEDVEZMENY       DOUBLE PRECISION,
    MEGJEGYZES       VARCHAR(255),
    ACTIVEITEM       INTEGER DEFAULT 1,
    PRODUCTTYPE      INTEGER DEFAULT 1,
    GENERATEDBARCODE INTEGER
);

CREATE TABLE VEVO (
    ID             INTEGER NOT NULL,
    VEVONEV        VARCHAR(100),
    VEVOCIM        VARCHAR(250),
    VEVOLEVCIM     VARCHAR(250),
    VEVOBANKELOTAG VARCHAR(4),
    VEVOADOSZAM    VARCHAR(15),
    VEVOKOZADOSZAM VARCHAR(50),
    TELEFON        VARCHAR(250),
    EMAIL          VARCHAR(96),
    KAPCSOLATTARTO VARCHAR(128),
    KEDVEZMENY     DOUBLE PRECISION,
    MEGJEGYZES     VARCHAR(255),
    ACTIVEITEM     INTEGER DEFAULT 1,
    VEVOIRSZ       VARCHAR(10),
    VEVOLEVIRSZ    VARCHAR(10),
    VEVOVAROS      VARCHAR(64),
    VEVOLEVVAROS   VARCHAR(64),
    VEVOLEVNEV     VARCHAR(100),
    VEVOBANK       VARCHAR(30)
);

CREATE TABLE VALUTA (
    ID        INTEGER NOT NULL,
    VALUTANEV VARCHAR(32),
    SZORZO    DOUBLE PRECISION
);

CREATE TABLE AFAKULCS (
    ID   INTEGER NOT NULL,
    AFA  NUMERIC(3,2),
    MEGN VARCHAR(6)
);

CREATE TABLE CIKKCATEGORY (
    ID         INTEGER NOT NULL,
    CIKKID     INTEGER,
    CATEGORYID INTEGER
);

-- ------------------------------------------------------------------------------------------------
-- Users and their log, the setup row, settings, table locks, online invoice reporting,
-- print and letter templates and the log of sent payment reminders.
-- ------------------------------------------------------------------------------------------------

CREATE TABLE USERLIST (
    ID                  INTEGER NOT NULL,
    SUPERVISOR          INTEGER DEFAULT 0,
    ACCESS              VARCHAR(255),
    USERPASSWORD        VARCHAR(32),
    USERNAME            VARCHAR(32),
    FULLNAME            VARCHAR(32),
    LOGINTO             VARCHAR(64),
    QUILMO_LOGIN        VARCHAR(128),
    QUILMO_PASSWORD     VARCHAR(128),
    QUILMO_SIGNATUREKEY VARCHAR(128),
    QUILMO_EXCHANGEKEY  VARCHAR(128)
);
CREATE UNIQUE INDEX USER_ID_IDX ON USERLIST (ID);

CREATE TABLE USERLOG (
    USERID   INTEGER,
    USERNAME VARCHAR(32),
    LOGDATE  DATE,
    LOGTEXT  VARCHAR(255)
);
CREATE INDEX LOGDATE_IDX ON USERLOG (LOGDATE);

-- UPGRADEINPROGRESS is set by the network upgrade program while it replaces the program files.
CREATE TABLE SETUP (
    ID                  INTEGER NOT NULL,
    NEEDUSERLOGIN       INTEGER DEFAULT 0,
    DBVERSION           VARCHAR(8),
    QUILMO_LOGIN        VARCHAR(128),
    QUILMO_PASSWORD     VARCHAR(128),
    QUILMO_SIGNATUREKEY VARCHAR(128),
    QUILMO_EXCHANGEKEY  VARCHAR(128),
    UPGRADEINPROGRESS   SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX ID_IDX ON SETUP (ID);

CREATE TABLE CONFIGKEY (
    ID            INTEGER NOT NULL,
    ISGLOBAL      SMALLINT DEFAULT 1,
    KEYNAME       VARCHAR(128),
    KEYVALUE      VARCHAR(255),
    DESCRIPTIONID VARCHAR(128),
    CONSTRAINT CONFIGKEY_PK PRIMARY KEY (ID)
);

CREATE TABLE DBCONFIG (
    USERID      INTEGER,
    CONFIGKEYID INTEGER,
    KEYVALUE    VARCHAR(255)
);
CREATE INDEX USERID_IDX ON DBCONFIG (USERID, CONFIGKEYID);

CREATE TABLE LOCKTABLE (
    TABLENAME VARCHAR(64),
    LOCKTIME  TIMESTAMP,
    LOCKEDBY  VARCHAR(128)
);

CREATE TABLE QUILMOTRANSACTIONS (
    ID            INTEGER NOT NULL,
    TRANSACTIONID VARCHAR(30) NOT NULL,
    CREATED       DATE,
    CONSTRAINT QUILMOTRANSACTIONS_PK PRIMARY KEY (ID)
);

CREATE TABLE INVOICESOFQUILMOTRANSACTION (
    TRANSACTIONID INTEGER NOT NULL,
    INVOICEID     INTEGER NOT NULL,
    QUILMOSTATUS  INTEGER NOT NULL,
    INVOICEINDEX  INTEGER NOT NULL
);
CREATE UNIQUE INDEX INVTRANS_IDX ON INVOICESOFQUILMOTRANSACTION (TRANSACTIONID, INVOICEID);
CREATE INDEX INVID_IDX ON INVOICESOFQUILMOTRANSACTION (INVOICEID);

CREATE TABLE QUILMOERRORS (
    CREATED         DATE,
    ERRORCODE       INTEGER,
    ERRORTEXT       VARCHAR(256),
    RELATEDINVOICES BLOB SUB_TYPE 1
);
CREATE INDEX CREATED_IDX ON QUILMOERRORS (CREATED);

CREATE TABLE ENVELOPETEMPLATES (
    ID                  INTEGER NOT NULL,
    TEMPLATENAME        VARCHAR(32),
    PAPERSIZE           INTEGER,
    SENDERLEFT          INTEGER,
    SENDERTOP           INTEGER,
    RECIPIENTLEFT       INTEGER,
    RECIPIENTTOP        INTEGER,
    ENVELOPEHEIGHT      INTEGER,
    ENVELOPEWIDTH       INTEGER,
    FONTNAME            VARCHAR(64),
    FONTSIZE_SENDER     INTEGER,
    FONTSIZE_RECIPIENT  INTEGER,
    SENDERLOGOPATH      VARCHAR(255),
    SENDERLOGO          SMALLINT DEFAULT 0,
    CONTACTPERSON       SMALLINT DEFAULT 0,
    SENDERWIDTH         INTEGER,
    RECIPIENTWIDTH      INTEGER,
    ORIENTATION         SMALLINT DEFAULT 1,
    QUANTITY            SMALLINT DEFAULT 1,
    PRINTINVOICEADDRESS SMALLINT DEFAULT 0,
    PRINTCOUNTRY        SMALLINT,
    RECIPIENTINBORDER   SMALLINT
);

CREATE TABLE ETIQUETTETEMPLATES (
    ID                  INTEGER NOT NULL,
    TEMPLATENAME        VARCHAR(32),
    PAGEWIDTH           INTEGER,
    PAGEHEIGHT          INTEGER,
    TOPMARGIN           INTEGER,
    LEFTMARGIN          INTEGER,
    BOTTOMMARGIN        INTEGER,
    RIGHTMARGIN         INTEGER,
    ENDLESSPAGEHEIGHT   SMALLINT DEFAULT 0,
    TICKETHEIGHT        INTEGER,
    TOPCORRECTION       INTEGER,
    LEFTCORRECTION      INTEGER,
    TEXTCENTER          SMALLINT DEFAULT 0,
    TEXTWIDTH           INTEGER,
    TEXTHEIGHT          INTEGER,
    FONTNAME            VARCHAR(64),
    FONTSIZE            INTEGER,
    COLUMNPERPAGE       INTEGER,
    ORIENTATION         SMALLINT DEFAULT 1,
    QUANTITY            SMALLINT DEFAULT 10,
    PRINTINVOICEADDRESS SMALLINT DEFAULT 0,
    PRINTCOUNTRY        SMALLINT
);

CREATE TABLE BARCODESABLON (
    SABLONNAME        VARCHAR(16),
    BOTTOMMARGIN      INTEGER,
    TOPMARGIN         INTEGER,
    ID                INTEGER NOT NULL,
    PAGEWIDTH         INTEGER,
    PAGEHEIGHT        INTEGER,
    LEFTMARGIN        INTEGER,
    RIGHTMARGIN       INTEGER,
    ENDLESSPAGEHEIGHT INTEGER,
    COLUMNPERPAGE     INTEGER,
    TICKETHEIGHT      INTEGER,
    BARCODEHEIGHT     INTEGER,
    TOPCORRECTION     INTEGER,
    LEFTCORRECTION    INTEGER,
    BARCODECENTER     INTEGER,
    PRINTBARCODETEXT  INTEGER,
    BARCODEZOOM       INTEGER,
    BARCODEROTATION   INTEGER
);
CREATE INDEX SABLONNAME_IDX ON BARCODESABLON (SABLONNAME);

CREATE TABLE CHEQUETEMPLATES (
    ID                INTEGER NOT NULL,
    TEMPLATENAME      VARCHAR(32),
    PRINTTYPE         INTEGER,
    TOPCORRECTION     INTEGER,
    LEFTCORRECTION    INTEGER,
    NEEDDUE           SMALLINT DEFAULT 0,
    DUE               VARCHAR(255),
    NEEDINFORMATION   SMALLINT DEFAULT 0,
    INFORMATION       VARCHAR(255),
    NEEDBANKDATA      INTEGER DEFAULT 0,
    BANKACCOUNTNUMBER VARCHAR(64),
    BANKNAME          VARCHAR(64)
);

CREATE TABLE IMPERATIVE_EMAIL_TEMPLATES (
    ID          INTEGER NOT NULL,
    CONTENTTYPE INTEGER,
    SUBJECT     VARCHAR(255),
    CONTENT     BLOB SUB_TYPE 1,
    CONSTRAINT IMPERATIVE_EMAIL_TEMPLATES_PK PRIMARY KEY (ID)
);

CREATE TABLE IMPERATIVE_PMAIL_TEMPLATES (
    ID       INTEGER NOT NULL,
    TITLE    VARCHAR(64),
    HEADER   BLOB SUB_TYPE 1,
    CONTENT  BLOB SUB_TYPE 1,
    LOGO     INTEGER DEFAULT 0,
    SUPPLIER INTEGER DEFAULT 1,
    CONSTRAINT IMPERATIVE_PMAIL_TEMPLATES_PK PRIMARY KEY (ID)
);

CREATE TABLE PROFORMA_EMAIL_TEMPLATES (
    ID          INTEGER NOT NULL,
    CONTENTTYPE INTEGER,
    SUBJECT     VARCHAR(255),
    CONTENT     BLOB SUB_TYPE 1,
    CONSTRAINT PROFORMA_EMAIL_TEMPLATES_PK PRIMARY KEY (ID)
);

CREATE TABLE SENTIMPERATIVES (
    ID             INTEGER NOT NULL,
    VOUCHERID      INTEGER,
    VOUCHERTYPE    INTEGER,
    SENTDATE       DATE,
    IMPERATIVETYPE INTEGER,
    CUSTOMERID     INTEGER,
    ADDRESS        VARCHAR(255),
    NOTE           VARCHAR(255),
    CONSTRAINT SENTIMPERATIVES_PK PRIMARY KEY (ID)
);

CREATE TABLE SENTPROFORMAS (
    ID           INTEGER NOT NULL,
    VOUCHERID    INTEGER,
    VOUCHERTYPE  INTEGER,
    SENTDATE     DATE,
    PROFORMATYPE INTEGER,
    CUSTOMERID   INTEGER,
    ADDRESS      VARCHAR(255),
    NOTE         VARCHAR(255),
    CONSTRAINT SENTPROFORMAS_PK PRIMARY KEY (ID)
);

-- ------------------------------------------------------------------------------------------------
-- Webshop: store settings, catalogue, orders, languages and webshop stock-taking.
-- ------------------------------------------------------------------------------------------------

CREATE TABLE CONFIGURATION (
    ID       INTEGER NOT NULL,
    CKEY     VARCHAR(64) NOT NULL,
    CVALUE   VARCHAR(255),
    MODIFIED DATE,
    CONSTRAINT CONFIGURATION_PK PRIMARY KEY (ID)
);

CREATE TABLE EXTRACONTENT (
    ID         INTEGER NOT NULL,
    TITLE      VARCHAR(64),
    CONTENT    BLOB SUB_TYPE 1,
    LANGUAGEID INTEGER,
    STATUS     INTEGER,
    SHOWINBOX  INTEGER DEFAULT 1 NOT NULL
);

CREATE TABLE EXTRASETTINGS (
    KEYNAME     VARCHAR(32),
    DESCRIPTION BLOB SUB_TYPE 1,
    KEYVALUE    VARCHAR(32),
    DATATYPE    INTEGER DEFAULT 0,
    TITLE       VARCHAR(256)
);

CREATE TABLE MANUFACTURER (
    ID                  INTEGER NOT NULL,
    NAME                VARCHAR(32) NOT NULL,
    STATUS              INTEGER DEFAULT 2 NOT NULL,
    IMAGE               VARCHAR(32),
    URL                 VARCHAR(255),
    PLAZAMANUFACTURERID INTEGER DEFAULT 0,
    CONSTRAINT MANUFACTURER_PK PRIMARY KEY (ID)
);

CREATE TABLE MANUFACTURERIMPORT (
    ID             INTEGER NOT NULL,
    MANUFACTURERID INTEGER DEFAULT NULL,
    NAME           VARCHAR(32) NOT NULL
);

CREATE TABLE NEWSLETTER (
    ID         INTEGER,
    WEBID      INTEGER,
    TITLE      VARCHAR(255),
    CONTENT    BLOB SUB_TYPE 1,
    DATE_ADDED DATE,
    DATE_SENT  DATE,
    NLSTATUS   INTEGER,
    LOCKED     INTEGER,
    GROUPID    INTEGER,
    STATUS     INTEGER DEFAULT 2 NOT NULL
);

CREATE TABLE NEWSLETTERGROUP (
    ID     INTEGER,
    NAME   VARCHAR(32),
    STATUS INTEGER
);

CREATE TABLE GROUPMEMBER (
    GROUPID    INTEGER DEFAULT 0,
    CUSTOMERID INTEGER DEFAULT 0,
    STATUS     INTEGER DEFAULT 0
);

CREATE TABLE ORDERS (
    ID              INTEGER NOT NULL,
    UID             INTEGER,
    INVOICENAME     VARCHAR(32),
    INVOICEZIP      VARCHAR(8),
    INVOICECITY     VARCHAR(32),
    INVOICEADDRESS  VARCHAR(64),
    POSTNAME        VARCHAR(32),
    POSTZIP         VARCHAR(8),
    POSTCITY        VARCHAR(32),
    POSTADDRESS     VARCHAR(64),
    ORDERDATE       DATE,
    CURRENCYID      INTEGER,
    STATUS          INTEGER,
    CONTACT         VARCHAR(32),
    PHONE           VARCHAR(16),
    EMAIL           VARCHAR(64),
    SHIPPINGPRICE   DOUBLE PRECISION,
    PAYMENTPRICE    DOUBLE PRECISION,
    CURRENCYVALUE   DOUBLE PRECISION DEFAULT 1,
    PAYMENTTAXID    INTEGER DEFAULT 0,
    PAYMENTTAXRATE  DOUBLE PRECISION DEFAULT 0,
    SHIPPINGTAXID   INTEGER DEFAULT 0,
    SHIPPINGTAXRATE DOUBLE PRECISION DEFAULT 0,
    ISNEW           SMALLINT DEFAULT 1,
    INVOICESTATUS   SMALLINT DEFAULT 1,
    PAYMENTID       INTEGER,
    SHIPPINGID      INTEGER,
    STOCKHANDLED    SMALLINT DEFAULT 0,
    COMMENT         BLOB SUB_TYPE 1,
    DISCOUNT        DOUBLE PRECISION,
    MODIFIED        INTEGER DEFAULT 0,
    PAYMENTSTATUS   INTEGER DEFAULT 0,
    CONSTRAINT ORDERS_PK PRIMARY KEY (ID)
);

CREATE TABLE ORDERPRODUCT (
    ID           INTEGER NOT NULL,
    ORDERID      INTEGER,
    PRODUCTID    INTEGER,
    QUANTITY     INTEGER,
    PRICE        DOUBLE PRECISION,
    FINALPRICE   DOUBLE PRECISION,
    TAXRATE      DOUBLE PRECISION,
    PRODUCTNAME  VARCHAR(64),
    PRODUCTMODEL VARCHAR(64),
    CONSTRAINT ORDERPRODUCT_PK PRIMARY KEY (ID)
);

CREATE TABLE ORDERPRODUCTOPTION (
    ORDERPRODUCTID       INTEGER,
    PRODUCTOPTIONVALUEID INTEGER,
    OPERATOR             VARCHAR(1),
    PRICE                DOUBLE PRECISION,
    OPTIONNAME           VARCHAR(64),
    OPTIONVALUENAME      VARCHAR(64)
);

CREATE TABLE ORDERSTATUS (
    ID          INTEGER NOT NULL,
    NOTIFY      SMALLINT DEFAULT 0 NOT NULL,
    NAME        VARCHAR(32),
    DESCRIPTION BLOB SUB_TYPE 1,
    ISINVOICED  INTEGER DEFAULT 0,
    CONSTRAINT ORDERSTATUS_PK PRIMARY KEY (ID)
);

CREATE TABLE ORDER_HISTORY (
    ID            INTEGER NOT NULL,
    ORDERID       INTEGER DEFAULT 0,
    ORDERSTATUSID INTEGER DEFAULT 0,
    CREATED       INTEGER DEFAULT 0
);

CREATE TABLE PACK (
    ID      INTEGER NOT NULL,
    NAME    VARCHAR(32) NOT NULL,
    CREATED DATE,
    CONSTRAINT PACK_PK PRIMARY KEY (ID)
);

CREATE TABLE PAYMENT (
    ID          INTEGER NOT NULL,
    PRICE       DOUBLE PRECISION DEFAULT 0,
    NAME        VARCHAR(32),
    DESCRIPTION VARCHAR(255),
    LOCALID     INTEGER DEFAULT 0,
    TAXID       INTEGER DEFAULT 0,
    CONSTRAINT PAYMENT_PK PRIMARY KEY (ID)
);

CREATE TABLE SHIPPING (
    ID            INTEGER NOT NULL,
    PRICE         DOUBLE PRECISION DEFAULT 0,
    ZONE1PRICE    DOUBLE PRECISION DEFAULT 0,
    ZONE2PRICE    DOUBLE PRECISION DEFAULT 0,
    ZONE3PRICE    DOUBLE PRECISION DEFAULT 0,
    NAME          VARCHAR(32),
    DESCRIPTION   VARCHAR(255),
    ZONE1TRESHOLD DOUBLE PRECISION DEFAULT 0,
    ZONE2TRESHOLD DOUBLE PRECISION DEFAULT 0,
    ZONE3TRESHOLD DOUBLE PRECISION DEFAULT 0,
    TAXID         INTEGER DEFAULT 0,
    CONSTRAINT SHIPPING_PK PRIMARY KEY (ID)
);

CREATE TABLE PRODUCTOPTION (
    ID    INTEGER NOT NULL,
    DUMMY VARCHAR(32),
    NAME  VARCHAR(64),
    CONSTRAINT PRODUCTOPTION_PK PRIMARY KEY (ID)
);

CREATE TABLE PRODUCTOPTIONVALUE (
    ID              INTEGER NOT NULL,
    PRODUCTOPTIONID INTEGER,
    WEIGHT          INTEGER,
    NAME            VARCHAR(64),
    CONSTRAINT PRODUCTOPTIONVALUE_PK PRIMARY KEY (ID)
);

CREATE TABLE PRODUCTPARAMETER (
    PRODUCTID            INTEGER NOT NULL,
    PRODUCTOPTIONVALUEID INTEGER NOT NULL,
    OPERATOR             VARCHAR(1),
    PRICE                DOUBLE PRECISION
);

CREATE TABLE REVIEWS (
    CUSTOMERS_NAME   VARCHAR(64),
    PRODUCTS_LOCALID INTEGER DEFAULT 0,
    REVIEWS_READ     INTEGER,
    REVIEWS_ID       INTEGER,
    PRODUCTS_ID      INTEGER,
    CUSTOMERS_ID     INTEGER,
    REVIEWS_RATING   INTEGER,
    DATE_ADDED       DATE,
    LAST_MODIFIED    DATE
);

CREATE TABLE REVIEWS_DESCRIPTION (
    REVIEWS_ID   INTEGER,
    LANGUAGES_ID INTEGER,
    REVIEWS_TEXT BLOB SUB_TYPE 1,
    STATUS       INTEGER DEFAULT 0
);

CREATE TABLE TMPSTAT (
    SYEAR        INTEGER,
    SMONTH       INTEGER,
    SDAY         INTEGER,
    SWEEK        INTEGER,
    PRODUCTVIEW  INTEGER,
    PRODUCTORDER INTEGER,
    SDATE        DATE,
    LABEL        VARCHAR(32)
);

CREATE TABLE SYSCATEGORY (
    ID       INTEGER NOT NULL,
    PARENTID INTEGER NOT NULL,
    NAME     VARCHAR(32) NOT NULL,
    HASCHILD INTEGER DEFAULT 0,
    IMAGE    VARCHAR(64),
    CONSTRAINT SYSCATEGORY_PK PRIMARY KEY (ID)
);
CREATE UNIQUE INDEX SYSCATEGORY_IDX_1 ON SYSCATEGORY (ID);
CREATE INDEX SYSCATEGORY_IDX_2 ON SYSCATEGORY (PARENTID);
CREATE INDEX SYSCATEGORY_PARENT_NAME ON SYSCATEGORY (PARENTID, NAME);

CREATE TABLE LANGUAGE (
    LOCALE    VARCHAR(12) NOT NULL,
    NAME      VARCHAR(64) NOT NULL,
    ISDEFAULT INTEGER DEFAULT 0 NOT NULL
);
CREATE UNIQUE INDEX LOCALE_IDX ON LANGUAGE (LOCALE);

CREATE TABLE DELIVERYDEADLINE (
    ID     INTEGER NOT NULL,
    LOCALE VARCHAR(3) NOT NULL,
    NAME   VARCHAR(64),
    CONSTRAINT DELIVERYDEADLINE_PK PRIMARY KEY (ID, LOCALE)
);

CREATE TABLE WSINVENTORY (
    ID        INTEGER NOT NULL,
    INVNUMBER INTEGER,
    INVTYPE   INTEGER,
    INVDATE   DATE,
    INVTIME   DATE,
    CLOSED    SMALLINT,
    NOTE      VARCHAR(250),
    CONSTRAINT WSINVENTORY_PK PRIMARY KEY (ID)
);

CREATE TABLE WSINVENTORYPRODUCT (
    WSINVENTORYID INTEGER NOT NULL,
    PRODUCTID     INTEGER,
    PRGQUANTITY   DOUBLE PRECISION DEFAULT 0,
    ADDED         DOUBLE PRECISION,
    WSQUANTITY    DOUBLE PRECISION
);
CREATE INDEX WSINVENTORYID_IDX ON WSINVENTORYPRODUCT (WSINVENTORYID);

-- ------------------------------------------------------------------------------------------------
-- Stock-taking, stock correction and cash-register receipts.
-- ------------------------------------------------------------------------------------------------

CREATE TABLE LELTARF (
    ID         INTEGER NOT NULL,
    SORSZAM    INTEGER,
    DATUM      DATE,
    LELTARTIP  INTEGER,
    LEZARVA    INTEGER,
    MEGJEGYZES VARCHAR(255),
    ROGZTIME   DATE,
    USERID     INTEGER DEFAULT -1
);

CREATE TABLE LELTART (
    ID              INTEGER NOT NULL,
    LELTARAZO       INTEGER,
    CIKKAZO         INTEGER,
    CIKKNEV         VARCHAR(255),
    GEPIKESZLET     DOUBLE PRECISION,
    VALOSKESZLET    DOUBLE PRECISION,
    UTBESZAR        DOUBLE PRECISION,
    BRUTTOAR        DOUBLE PRECISION,
    CIKKSZAM        VARCHAR(15),
    CURRENCYID      INTEGER DEFAULT 0,
    TAX             NUMERIC(3,2) DEFAULT 0,
    USERID          INTEGER DEFAULT -1,
    GEPIKESZLET_WS  DOUBLE PRECISION,
    VALOSKESZLET_WS DOUBLE PRECISION,
    WSPRODUCTID     INTEGER,
    VONALKOD        VARCHAR(13)
);

CREATE TABLE STOCK_CORRECTION (
    ID         INTEGER NOT NULL,
    PRODUCTID  INTEGER,
    DIFFERENCE FLOAT
);

CREATE TABLE RECEIPT (
    ID            INTEGER NOT NULL,
    REPORTNUMBER  INTEGER,
    RECEIPTNUMBER INTEGER,
    DATETIME      DATE,
    CLERKID       INTEGER,
    INVOICEID     INTEGER,
    STOCKHANDLED  SMALLINT,
    INVOICENAME   VARCHAR(128),
    DEVICEID      SMALLINT,
    RECEIPTOK     SMALLINT,
    CONSTRAINT RECEIPT_PK PRIMARY KEY (ID)
);
CREATE INDEX RECEIPT_DEVICE ON RECEIPT (DEVICEID, REPORTNUMBER, RECEIPTNUMBER);
CREATE INDEX RECEIPT_REPORT ON RECEIPT (REPORTNUMBER, RECEIPTNUMBER);
CREATE INDEX RECEIPT_CLERK ON RECEIPT (CLERKID);
CREATE INDEX RECEIPT_DATE ON RECEIPT (DATETIME);
CREATE INDEX RECEIPT_INVOICE ON RECEIPT (INVOICEID);
CREATE INDEX RECEIPT_OK ON RECEIPT (RECEIPTOK);

CREATE TABLE RECEIPTITEM (
    ID               INTEGER NOT NULL,
    RECEIPTID        INTEGER NOT NULL,
    ITEMNUMBER       INTEGER,
    ARTICLENUMBER    INTEGER,
    PRODUCTID        INTEGER,
    PRODUCTNAME      VARCHAR(160),
    BARCODE          VARCHAR(13),
    QUANTITY         DOUBLE PRECISION,
    NETPRICE         DOUBLE PRECISION,
    ORIGINALNETPRICE DOUBLE PRECISION,
    TAXID            INTEGER,
    TAXRATE          DOUBLE PRECISION,
    CONSTRAINT RECEIPTITEM_PK PRIMARY KEY (ID)
);
CREATE INDEX RECEIPTID_IDX ON RECEIPTITEM (RECEIPTID, ITEMNUMBER);
CREATE INDEX RECEIPTITEM_PRODUCT ON RECEIPTITEM (PRODUCTID);

-- ------------------------------------------------------------------------------------------------
-- Import and export staging.
-- ------------------------------------------------------------------------------------------------

CREATE TABLE PRODUCT_EXPORT (
    ID              INTEGER NOT NULL,
    SZJ             VARCHAR(10),
    NAME            VARCHAR(160),
    TAX             NUMERIC(3,2),
    LISTPRICE       DOUBLE PRECISION DEFAULT 0,
    LASTINITIALCOST DOUBLE PRECISION DEFAULT 0,
    ARTICLENR       VARCHAR(15),
    PRODUCTIONNR    VARCHAR(24),
    BARCODE         VARCHAR(13),
    DISCOUNT        DOUBLE PRECISION DEFAULT 0,
    QUANTITY        DOUBLE PRECISION DEFAULT 0,
    WSQUANTITY      DOUBLE PRECISION DEFAULT 0,
    MINIMUMSTOCK    DOUBLE PRECISION DEFAULT 0,
    NOTE            VARCHAR(255),
    DESCRIPTION     BLOB SUB_TYPE 1,
    MODEL           VARCHAR(32) DEFAULT NULL,
    WEIGHT          DOUBLE PRECISION DEFAULT 0,
    CATEGORY        VARCHAR(32),
    CATEGORY2       VARCHAR(32),
    CATEGORY3       VARCHAR(32),
    CATEGORY4       VARCHAR(32),
    CATEGORY5       VARCHAR(32),
    PRODUCTTYPE     SMALLINT DEFAULT 0,
    QU              VARCHAR(8),
    CURRENCYCODE    VARCHAR(8),
    UNITWEIGHT      DOUBLE PRECISION,
    CONVERSEVATPAY  SMALLINT,
    ACTIVEITEM      SMALLINT DEFAULT 1,
    SPECIALPRICE    DOUBLE PRECISION,
    SPECIALEXPIRE   DATE,
    TAXNAME         VARCHAR(32),
    CONSTRAINT PRODUCT_EXPORT_PK PRIMARY KEY (ID)
);

CREATE TABLE CUSTOMER_EXPORT (
    ID                INTEGER NOT NULL,
    NAME              VARCHAR(128),
    ZIP               VARCHAR(10),
    CITY              VARCHAR(64),
    ADDRESS           VARCHAR(128),
    PHONE             VARCHAR(256),
    FAX               VARCHAR(32),
    EMAIL             VARCHAR(96),
    CONTACT           VARCHAR(128),
    POSTNAME          VARCHAR(128),
    POSTZIP           VARCHAR(10),
    POSTCITY          VARCHAR(64),
    POSTADDRESS       VARCHAR(128),
    ACCOUNTPREFIX     VARCHAR(4),
    ACCOUNTNR         VARCHAR(30),
    TAXNR             VARCHAR(15),
    EUTAXNR           VARCHAR(50),
    DISCOUNT          DOUBLE PRECISION DEFAULT 0,
    COMMENT           VARCHAR(255),
    RELIABILITY       SMALLINT DEFAULT 10,
    ADDRESSTYPE       VARCHAR(16),
    HOUSENR           VARCHAR(8),
    LOTNUMBER         VARCHAR(18),
    DISTRICT          VARCHAR(8),
    BUILDING          VARCHAR(16),
    STAIRWAYNR        VARCHAR(8),
    FLOOR             VARCHAR(8),
    DOORNR            VARCHAR(8),
    COUNTRY           VARCHAR(32),
    COUNTRYCODE       VARCHAR(2),
    TAXNUMBERTYPE     SMALLINT DEFAULT 0,
    TAXGROUPIDNR      VARCHAR(16),
    TAXPAYERTYPE      INTEGER DEFAULT 1,
    EUCOMMUNITYMEMBER SMALLINT DEFAULT 1,
    THIRDSTATETAXID   VARCHAR(50),
    CONSTRAINT CUSTOMER_EXPORT_PK PRIMARY KEY (ID)
);
CREATE INDEX CUSTOMER_EXPORT_NAME_IDX ON CUSTOMER_EXPORT (NAME);

CREATE TABLE SZLAIMPORT (
    ID                        INTEGER NOT NULL,
    INVOICEID                 INTEGER,
    PERFORMDATE               DATE,
    CUSTOMERID                INTEGER,
    CUSTOMERNAME              VARCHAR(100),
    CUSTOMERBANKPREFIX        VARCHAR(4),
    CUSTOMERBANK              VARCHAR(24),
    CUSTOMERADDRESS           VARCHAR(100),
    CUSTOMERTAXNUMBER         VARCHAR(11),
    CUSTOMERGLOBALTAXNUMBER   VARCHAR(50),
    CUSTOMERPOSTADDRESS       VARCHAR(100),
    CUSTOMERPHONE             VARCHAR(250),
    CUSTOMERCOMMENT           VARCHAR(250),
    CUSTOMEREMAIL             VARCHAR(80),
    CUSTOMERCONTACT           VARCHAR(100),
    PAYMODEID                 INTEGER,
    PAYMODENAME               VARCHAR(20),
    CURRENCYID                INTEGER,
    CURRENCYNAME              VARCHAR(40),
    ARTICLEID                 INTEGER,
    ARTICLESZJ                VARCHAR(10),
    ARTICLENAME               VARCHAR(160),
    ARTICLEVAT                NUMERIC(3,2),
    ARTICLENR                 VARCHAR(15),
    ARTICLEPRODNR             VARCHAR(24),
    ARTICLEBARCODE            VARCHAR(13),
    IMPORTED                  INTEGER,
    CHECKOK                   INTEGER,
    COMMENT                   BLOB SUB_TYPE 1,
    IMPORTABLE                INTEGER,
    ORDERNUMBER               VARCHAR(16),
    QUANTITY                  DOUBLE PRECISION,
    ARTICLEUNITPRICE          DOUBLE PRECISION,
    CUSTOMERDISCOUNT          DOUBLE PRECISION,
    ARTICLEDISCOUNT           DOUBLE PRECISION,
    CUSTOMERCITY              VARCHAR(64),
    CUSTOMERPOSTCITY          VARCHAR(64),
    CUSTOMERPOSTNAME          VARCHAR(128),
    ARTICLEUNIT               VARCHAR(8),
    CUSTOMERZIP               VARCHAR(10),
    CUSTOMERPOSTZIP           VARCHAR(10),
    CUSTOMERTAXNUMBERTYPE     SMALLINT DEFAULT 0,
    CUSTOMERTAXGROUPIDNR      VARCHAR(16),
    CUSTOMERTAXPAYERTYPE      INTEGER DEFAULT 1,
    CUSTOMEREUCOMMUNITYMEMBER SMALLINT DEFAULT 1,
    CUSTOMERTHIRDSTATETAXID   VARCHAR(50),
    CUSTOMERADDRESSTYPE       VARCHAR(16),
    CUSTOMERHOUSENR           VARCHAR(8),
    CUSTOMERLOTNUMBER         VARCHAR(18),
    CUSTOMERDISTRICT          VARCHAR(8),
    CUSTOMERBUILDING          VARCHAR(16),
    CUSTOMERSTAIRWAYNR        VARCHAR(8),
    CUSTOMERFLOOR             VARCHAR(8),
    CUSTOMERDOORNR            VARCHAR(8),
    CUSTOMERCOUNTRY           VARCHAR(32),
    CUSTOMERCOUNTRYCODE       VARCHAR(2),
    TOQUOTATION               SMALLINT DEFAULT 0,
    EXCHANGERATE              DOUBLE PRECISION,
    ARTICLEVATCODE            VARCHAR(8)
);

CREATE TABLE VEVO_IMPORT_TMP (
    ID             INTEGER,
    VEVONEV        VARCHAR(100),
    VEVOIRSZ       VARCHAR(10),
    VEVOCIM        VARCHAR(250),
    VEVOLEVNEV     VARCHAR(100),
    VEVOLEVIRSZ    VARCHAR(10),
    VEVOLEVCIM     VARCHAR(250),
    VEVOBANKELOTAG VARCHAR(4),
    VEVOBANK       VARCHAR(30),
    VEVOADOSZAM    VARCHAR(15),
    VEVOKOZADOSZAM VARCHAR(50),
    TELEFON        VARCHAR(250),
    EMAIL          VARCHAR(96),
    KAPCSOLATTARTO VARCHAR(128),
    KEDVEZMENY     DOUBLE PRECISION,
    MEGJEGYZES     VARCHAR(255),
    VEVOVAROS      VARCHAR(64),
    VEVOLEVVAROS   VARCHAR(64)
);

CREATE TABLE CIKK_IMPORT_TMP (
    CIKKNEV     VARCHAR(160),
    SZJ         VARCHAR(10),
    CIKKSZAM    VARCHAR(15),
    GYARTSZAM   VARCHAR(24),
    VONALKOD    VARCHAR(13),
    AFA         NUMERIC(3,2),
    KESZLET     DOUBLE PRECISION,
    MINKESZ     DOUBLE PRECISION,
    EGYSEGAR    DOUBLE PRECISION,
    UTBESZAR    DOUBLE PRECISION,
    KEDVEZMENY  DOUBLE PRECISION,
    MEGJEGYZES  VARCHAR(255),
    MODEL       VARCHAR(32),
    WEIGHT      DOUBLE PRECISION,
    DESCRIPTION BLOB SUB_TYPE 1,
    ISACTIVE    SMALLINT,
    ID          INTEGER,
    ME          VARCHAR(8)
);

-- ------------------------------------------------------------------------------------------------
-- Service templates, webshop order messages, old-layout webshop tables, pairings of
-- imported invoices with local records, invoice export marks and deposit-return links.
-- ------------------------------------------------------------------------------------------------

CREATE TABLE SZOLGSABLON (
    ID         INTEGER NOT NULL,
    SABLONNAME VARCHAR(50),
    SABLON     BLOB SUB_TYPE 1
);

CREATE TABLE ORDERTEMPLATE (
    ORDERSTATUSID INTEGER,
    SENDDEFAULT   SMALLINT,
    TEMPLATE      BLOB SUB_TYPE 1
);

CREATE TABLE ORDERS_TOTAL (
    ORDERS_ID INTEGER,
    TITLE     VARCHAR(255),
    CLASS     VARCHAR(32)
);

CREATE TABLE LANGITEMSHEAD (
    ID     INTEGER NOT NULL,
    STATUS INTEGER
);

CREATE TABLE PRODUCT_OPTION (
    PRODUCT_OPTIONS_ID    INTEGER NOT NULL,
    LANGUAGE_ID           INTEGER NOT NULL,
    PRODUCTS_OPTIONS_NAME VARCHAR(64),
    STATUS                INTEGER
);

CREATE TABLE PRODUCT_OPTIONVALUES (
    PRODUCTS_OPTIONS_VALUES_ID   INTEGER NOT NULL,
    LANGUAGE_ID                  INTEGER NOT NULL,
    PRODUCTS_OPTIONS_VALUES_NAME VARCHAR(64),
    STATUS                       INTEGER
);

CREATE TABLE PRODUCT_VALUESOFOPTION (
    ID                         INTEGER NOT NULL,
    PRODUCTS_OPTIONS_ID        INTEGER,
    PRODUCTS_OPTIONS_VALUES_ID INTEGER,
    STATUS                     INTEGER
);

CREATE TABLE CIKKSYNC (
    ID          INTEGER NOT NULL,
    CIKKID      INTEGER,
    FOREIGNKEY  INTEGER,
    FOREIGNNAME VARCHAR(160),
    ISLOCAL     SMALLINT,
    CONSTRAINT CIKKSYNC_PK PRIMARY KEY (ID)
);

CREATE TABLE VEVOSYNC (
    ID          INTEGER NOT NULL,
    VEVOID      INTEGER,
    FOREIGNKEY  INTEGER,
    FOREIGNNAME VARCHAR(128),
    ISLOCAL     SMALLINT,
    CONSTRAINT VEVOSYNC_PK PRIMARY KEY (ID)
);

CREATE TABLE FIZMODSYNC (
    ID          INTEGER NOT NULL,
    FIZMODID    INTEGER,
    FOREIGNKEY  INTEGER,
    FOREIGNNAME VARCHAR(64),
    ISLOCAL     SMALLINT,
    CONSTRAINT FIZMODSYNC_PK PRIMARY KEY (ID)
);

CREATE TABLE VALUTASYNC (
    ID          INTEGER NOT NULL,
    VALUTAID    INTEGER,
    FOREIGNKEY  INTEGER,
    FOREIGNNAME VARCHAR(64),
    ISLOCAL     SMALLINT,
    CONSTRAINT VALUTASYNC_PK PRIMARY KEY (ID)
);

CREATE TABLE SZLAEXPORT (
    ID         INTEGER NOT NULL,
    INVOICEID  INTEGER,
    INVPRETAG  VARCHAR(4),
    INVPOSTTAG INTEGER,
    INVNR      VARCHAR(6),
    EXPORTED   INTEGER,
    INVVALUE   DOUBLE PRECISION
);

CREATE TABLE SZLAKIT_DRS (
    SZLAKITID INTEGER NOT NULL,
    DRSID     INTEGER NOT NULL
);
