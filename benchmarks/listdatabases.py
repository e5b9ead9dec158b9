#!/usr/bin/env python3
# Writes an isql-fb script that fills a new installation's database with the layout of a list
# benchmark, for the benchmarks' cases on a kept database (documentlists_bench and
# receivables_bench, "OnAKeptDatabase"): the goods receipts of documentlists_bench's
# fillDocuments, the cash-in and cash-out vouchers of its fillVouchers, or the open invoices of
# receivables_bench's fillInvoices (the same values; the ids apart), or the invoices of
# invoicelist_bench's fill (the same values and ids: a firm's, with recording times, notes and
# empty ones, three currencies), committed every 50,000 documents (a transaction of a million
# documents grows too large to finish), then the statistics of every index of the tables.
#   benchmarks/listdatabases.py receipts|cash|receivables COUNT > fill.sql
#   benchmarks/listdatabases.py invoices COUNT [FIRST] > fill.sql
#   cp <a new installation's database> kept.fdb && gfix -user LEDGORA -write async kept.fdb
#   isql-fb -user LEDGORA -ch UTF8 -q -i fill.sql kept.fdb
# (the script's texts are UTF-8: the connection's character set is named on the command line, as
# a SET NAMES in the script comes after the connection and is not used; without it the names are
# stored double-encoded)
# The documents take the ids from 98 on (a new installation's generator stands below) and the
# generator is set past them.
import sys
kind, count = sys.argv[1], int(sys.argv[2])
CH = 50000
out = ["SET TERM ^;"]
if kind == "receipts":
    # book 97, receipts from id 98 on, three ids each (head, two lines)
    out.append("INSERT INTO INCOMINGCERTBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, ISACTIVE) VALUES (97, 'Bizonylat', 'SZ', 0, 2026, 1, 1)^")
    out.append("SET GENERATOR IDGEN TO %d^" % (97 + count * 3))
    out.append("COMMIT^")
    for a in range(0, count, CH):
        b = min(count, a + CH)
        out.append(f"""EXECUTE BLOCK AS
DECLARE N INTEGER; DECLARE ID INTEGER; DECLARE D TIMESTAMP; DECLARE L INTEGER;
BEGIN
  N = {a};
  WHILE (N < {b}) DO BEGIN
    ID = 98 + N * 3;
    D = CAST('2022.01.01' AS TIMESTAMP) + CAST(FLOOR(N / 70) AS INTEGER);
    INSERT INTO BEBIZF (ID, INCOMINGCERTBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP,
      VEVOAZO, SZALLITONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, ROGZDAT, ROGZTIME, TELJDAT, FIZHATIDO,
      VALUTAID, ALAPVALUTAID, EUROSZORZO, MEGJEGYZES, LEFTSYMBOL, RIGHTSYMBOL, INVOICEFROMTHIS)
    VALUES (:ID, 97, 'SZ', :N + 1, 2026, 1, IIF(MOD(:N, 50) = 0, 3, 0), 1000 + MOD(:N, 400),
      'Vevő ' || MOD(:N, 400) || ' Kft.', '6720', 'Szeged', 'Kárász utca ' || MOD(:N, 90) || '.',
      :D, DATEADD(8 * 3600 + MOD(:N, 70) * 300 SECOND TO :D), :D, :D + 8 + MOD(:N, 30),
      1, 1, 1, 'Megjegyzés ' || MOD(:N, 1000), '', 'Ft', IIF(MOD(:N, 3) = 0, 1, 0));
    L = 0;
    WHILE (L < 2) DO BEGIN
      INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, EGYSEGAR, AFA, AFAAZO)
      VALUES (:ID + 1 + :L, :ID, 5000 + MOD(:N + :L, 300), 'Termék ' || MOD(:N + :L, 300), 'db',
        1 + :L, 100.0 + MOD(:N, 17), 27, 1);
      L = L + 1;
    END
    N = N + 1;
  END
END^
COMMIT^""")
    tables = ["BEBIZF", "BEBIZT"]
elif kind == "cash":
    # cash-in from id 98, cash-out from 98 + count
    out.append("SET GENERATOR IDGEN TO %d^" % (97 + count * 2))
    out.append("COMMIT^")
    for table, first, cols, prefix in (
            ("BEPENZTARBIZ", 98, "BEFIZDATUM, BEFIZETONEV, BEFIZOSSZEG", "PB"),
            ("KIPENZTARBIZ", 98 + count, "DATUM, ATVEVO, OSSZEG", "PK")):
        for a in range(0, count, CH):
            b = min(count, a + CH)
            out.append(f"""EXECUTE BLOCK AS
DECLARE N INTEGER;
BEGIN
  N = {a};
  WHILE (N < {b}) DO BEGIN
    INSERT INTO {table} (ID, SORSZAM, UTOTAG, ELOTAG, {cols}, CERTTYPE, LEFTSYMBOL, RIGHTSYMBOL)
    VALUES ({first} + :N, :N + 1, 2026, '{prefix}',
      CAST('2022.01.01' AS TIMESTAMP) + CAST(FLOOR(:N / 70) AS INTEGER),
      'Partner ' || MOD(:N, 400), 1000.0 + MOD(:N, 50), 0, '', 'Ft');
    N = N + 1;
  END
END^
COMMIT^""")
    tables = ["BEPENZTARBIZ", "KIPENZTARBIZ"]
elif kind == "receivables":
    out.append("""EXECUTE BLOCK AS DECLARE C INTEGER; BEGIN
  C = 0;
  WHILE (C < 400) DO BEGIN
    UPDATE OR INSERT INTO CUSTOMER (ID, CUSTOMERGROUPID) VALUES (700000 + :C, 0) MATCHING (ID);
    C = C + 1;
  END
END^""")
    out.append("SET GENERATOR IDGEN TO %d^" % (97 + count * 3))
    out.append("COMMIT^")
    for a in range(0, count, CH):
        b = min(count, a + CH)
        out.append(f"""EXECUTE BLOCK AS
DECLARE N INTEGER; DECLARE ID INTEGER; DECLARE D TIMESTAMP; DECLARE L INTEGER; DECLARE HUF INTEGER;
DECLARE NET DOUBLE PRECISION;
BEGIN
  HUF = (SELECT ID FROM CURRENCY WHERE CODE = 'HUF');
  N = {a};
  WHILE (N < {b}) DO BEGIN
    ID = 98 + N * 3;
    D = CAST('2024.01.01' AS TIMESTAMP) + CAST(FLOOR(N / 150) AS INTEGER);
    INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, FIZETVE, SZAMLATIP,
      VALUTAID, ALAPVALUTAID, ROGZDAT, FIZHATIDO, FIZMOD, RETENTION_W_AMOUNT, RETENTION_P_AMOUNT,
      LEFTSYMBOL, RIGHTSYMBOL)
    VALUES (:ID, 'SZ', :N + 1, 2026, 700000 + MOD(:N, 400), 'Vevő ' || MOD(:N, 400) || ' Kft.', 0, 0,
      :HUF, :HUF, :D, :D + 8 + MOD(:N, 30), 'Átutalás', 0, 0, '', 'Ft');
    L = 0;
    WHILE (L < 2) DO BEGIN
      INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA, AFAAZO)
      VALUES (:ID + 1 + :L, :ID, 1 + :L, 100.0 + MOD(:N, 17), 27, 1);
      L = L + 1;
    END
    IF (MOD(N, 10) = 0) THEN
      INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE) VALUES (:ID, :ID, 50);
    IF (MOD(N, 20) = 0) THEN
      INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, VOUCHERTYPE) VALUES (:ID, :ID, 1);
    -- The gross its close writes: one VAT group of 27 % over the two lines, rounded to the forint as the program writes it.
    NET = 3 * (100.0 + MOD(N, 17));
    UPDATE SZLAKIF SET GROSSTOTAL = :NET + ROUND(:NET * 27 / 100, 0) WHERE ID = :ID;
    N = N + 1;
  END
END^
COMMIT^""")
    tables = ["SZLAKIF", "SZLAKIT", "INSTALMENT_INVOICE", "SENTIMPERATIVES", "CUSTOMER"]
elif kind == "invoices":
    # The invoice list benchmark's invoices (invoicelist_bench's fill, the same values): ids 1 on
    # (or past those of the database the benchmark's fill made, FIRST), ten lines each.
    first = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    out.append("""EXECUTE BLOCK AS DECLARE HUF INTEGER; BEGIN
  HUF = (SELECT ID FROM CURRENCY WHERE CODE = 'HUF');
  UPDATE OR INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, CODE) VALUES (900000, '€', '', 'EUR') MATCHING (ID);
  UPDATE OR INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, CODE) VALUES (900001, '$', '', 'USD') MATCHING (ID);
END^""")
    out.append("SET GENERATOR IDGEN TO %d^" % (1000000 + count * 10 + 1))
    out.append("COMMIT^")
    for a in range(first, count + 1, CH):
        b = min(count + 1, a + CH)
        out.append(f"""EXECUTE BLOCK AS
DECLARE N INTEGER; DECLARE DN INTEGER; DECLARE D TIMESTAMP; DECLARE L INTEGER; DECLARE HUF INTEGER;
BEGIN
  HUF = (SELECT ID FROM CURRENCY WHERE CODE = 'HUF');
  N = {a};
  WHILE (N < {b}) DO BEGIN
    DN = MOD(N, 730);
    D = CAST('2023.01.01 10:00' AS TIMESTAMP) + DN;
    INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, VEVOCIM, VEVOIRSZ,
      VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, TELJDAT, FIZHATIDO,
      FIZMOD, INVOICEBOOKID, FIZETVE, LEFTSYMBOL, RIGHTSYMBOL, SZALLITONEV, LEZARVA, ROGZTIME,
      MEGJEGYZES)
    VALUES (:N, 'SZ', :N, 2024, 1000 + MOD(:N, 5000), 'Ügyfél ' || MOD(:N, 5000) || ' Kft.',
      'Fő utca 12.', '1111', IIF(MOD(:N, 10) = 0, 900000, IIF(MOD(:N, 20) = 5, 900001, :HUF)),
      :HUF, IIF(MOD(:N, 20) = 0, 1, 0), 1, 1, :D, :D, :D + 8, 'Készpénz', 1, 0, '', 'Ft',
      'Ledgora Kft.', 1,
      IIF(:DN < 60, NULL, DATEADD(-7200 + MOD(:N * 7, 600) * 60 SECOND TO :D)),
      IIF(MOD(:N, 5) <= 2, NULL, IIF(MOD(:N, 5) = 3, '', 'Megrendelés ' || MOD(:N, 997))));
    L = 0;
    WHILE (L < 10) DO BEGIN
      INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA)
      VALUES (1000000 + (:N - 1) * 10 + :L + 1, :N, :L + 1, 'Termék ' || :L, 1 + MOD(:L, 4),
        100.0 + :L, 27);
      L = L + 1;
    END
    N = N + 1;
  END
END^
COMMIT^""")
    tables = ["SZLAKIF", "SZLAKIT"]
out.append("EXECUTE BLOCK AS DECLARE X VARCHAR(31); BEGIN\nFOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN (%s) INTO :X DO\n  EXECUTE STATEMENT 'SET STATISTICS INDEX ' || :X;\nEND^\nCOMMIT^" % ", ".join("'%s'" % t for t in tables))
out.append("SET TERM ;^")
print("\n".join(out))
