// Envelopes and address labels of customers: the addresses of a run from each list, the
// layout of each envelope, what stops a run, the label sheets and rolls, the named templates,
// and a label sheet written to PDF and read back.

#include "tests/printing/documents/pdftext.h"
#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/engine/reportoutput.h"
#include "printing/labels/addressprint.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Stores a few customers, turns their ids into addresses and lays those out as envelopes or
// labels, then checks the prepared pages object by object. Envelopes take the addresses as they
// are, while labels need each address converted first. Other tests lay out hand-made labels, read
// written PDFs back, or save layout templates and load them again. Positions are in millimetres;
// this constant converts the distances that are given in pixels.
constexpr double Pixel = 1 / 3.7796;

class AddressPrintTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // rows below would be inserted into a half-built fixture.
        if (HasFatalFailure())
            return;
        // The three customers differ in what the tests need: 41 has a contact, 42 has an address
        // but no contact, and 43 has a name and no address at all.
        addCustomer(41, u"Első Kft."_s, u"6720"_s, u"Szeged"_s, u"Kárász"_s, u"Tóth Éva"_s);
        addCustomer(42, u"Második Bt."_s, u"1111"_s, u"Budapest"_s, u"Fő"_s, QString());
        addCustomer(43, u"Cím Nélküli Kft."_s, QString(), QString(), QString(), QString());
        // The seller's own zip, city and street, which the envelope tests expect to find in the
        // sender's text.
        config().SetSzallito_irszam(u"9700"_s);
        config().SetSzallito_varos(u"Szombathely"_s);
        config().SetSzallito_cim(u"Fő tér 1"_s);
    }
    void addCustomer(int id, const QString &name, const QString &zip, const QString &city,
                     const QString &address, const QString &contact)
    {
        insertRow(u"CUSTOMER"_s, {{u"ID"_s, id},
                                  {u"NAME"_s, name},
                                  {u"ZIP"_s, zip},
                                  {u"CITY"_s, city},
                                  {u"ADDRESS"_s, address},
                                  {u"CONTACT"_s, contact}});
    }
    // Each call wraps the fixture's report window anew, so it can be used only after SetUp has
    // created that window.
    AddressPrint print() { return AddressPrint(*m_report); }
};

// Keeps order and repeats, so one comparison checks who was found, in what order and how many
// times.
QStringList names(const QList<TEnvelopeData> &addresses)
{
    QStringList result;
    for (const TEnvelopeData &d : addresses)
        result.append(d.RecipientName);
    return result;
}
} // namespace

TEST_F(AddressPrintTest, EachListGivesItsCustomersAndSkipsTheOnesGone)
{
    // The ids are customer ids in every row. Only the single customer is repeated by the copies: 3
    // copies give three entries, while the lists give one entry per customer although 5 is passed.
    // The order follows the ids, and 999, which belongs to no customer, is left out.
    struct Case
    {
        AddressSource source;
        QList<int> ids;
        int copies;
        QStringList names;
    } cases[] = {
        {AddressSource::OneCustomer, {42}, 3, {u"Második Bt."_s, u"Második Bt."_s, u"Második Bt."_s}},
        {AddressSource::CustomerList, {41, 42}, 5, {u"Első Kft."_s, u"Második Bt."_s}},
        {AddressSource::InvoiceList, {42, 999, 41}, 5, {u"Második Bt."_s, u"Első Kft."_s}},
        // The outstanding claims give their customers' labels as the other lists do.
        {AddressSource::CreditsList, {41}, 5, {u"Első Kft."_s}},
    };
    for (const Case &c : cases) {
        const QList<TEnvelopeData> found = print().addresses(c.source, c.ids, c.copies, false);
        EXPECT_EQ(names(found), c.names) << int(c.source);
        // The lambda is called on the spot to convert the addresses into labels. The default sheet
        // holds 18 labels, so even the three copies stay on one page.
        const PreparedReport sheet = AddressPrint::labels(
            [&] {
                QList<AddressLabel> labels;
                for (const TEnvelopeData &d : found)
                    labels.append(AddressPrint::label(d));
                return labels;
            }(),
            TEtiquetteTemplate());
        ASSERT_EQ(sheet.pages.size(), 1) << int(c.source);
        EXPECT_EQ(sheet.pages[0].findAll(u"RiEtiquette"_s).size(), c.names.size());
    }
}

TEST_F(AddressPrintTest, EveryEnvelopeIsLaidOutForItsOwnCustomer)
{
    // With the recipient in bands, each line takes its own strip and a customer without a contact
    // gets no contact strip, which moves the city up.
    TEnvelopeTemplate bands;
    bands.RecipientInBorder = true;
    bands.RecipientTop = 40;
    const PreparedReport report = AddressPrint::envelopes(
        print().addresses(AddressSource::CustomerList, {41, 42}, 1, false), bands);
    // One page per address, in the order of the ids; the page references below rely on both being
    // there.
    ASSERT_EQ(report.pages.size(), 2);
    const PreparedPage &withContact = report.pages[0];
    const PreparedPage &without = report.pages[1];
    EXPECT_EQ(textOf(withContact, u"MeRecipient_contact"_s), u"Tóth Éva"_s);
    // The city stands 62 pixels down, 40 + 16.40 = 56.40 mm, when a contact band comes before it.
    EXPECT_NEAR(withContact.find(u"MeRecipient_city"_s)->rect.top(), 40 + 62 * Pixel, 0.01);
    // The contact object is left out altogether rather than printed with an empty text.
    EXPECT_EQ(without.find(u"MeRecipient_contact"_s), nullptr);
    // One band of 31 pixels less than on the other page: 40 + 8.20 = 48.20 mm.
    EXPECT_NEAR(without.find(u"MeRecipient_city"_s)->rect.top(), 40 + 31 * Pixel, 0.01);
    // The zip keeps its box 130 pixels below the name, with a contact band or without.
    for (const PreparedPage &page : report.pages)
        EXPECT_NEAR(page.find(u"MeRecipient_zip"_s)->rect.top(), 40 + 130 * Pixel, 0.01);
    // The seller without a postal address: the seller's own address.
    EXPECT_EQ(textOf(without, u"RiSender"_s), u"Issuer Now Kft.\r9700 Szombathely, Fő tér 1"_s);
}

TEST_F(AddressPrintTest, WhatStopsARunIsToldAndNothingIsBuilt)
{
    // This address is complete, so the only thing that can stop the run is the name, too wide for
    // the label and for the envelope.
    addCustomer(44, QString(60, u'W'), u"1111"_s, u"Budapest"_s, u"Fő"_s, QString());
    TEtiquetteTemplate tooLarge;
    tooLarge.TextWidth = 120; // two columns of 104 mm on A4
    TEtiquetteTemplate tallLabel;
    // The text would fit the label, but a label of 300 mm is higher than the A4 page of 297 mm.
    tallLabel.TicketHeight = 300;
    tallLabel.TextHeight = 25;
    // An empty problem means the run may go ahead; otherwise the text has to occur somewhere in
    // the messages. A label layout that does not fit concerns the labels alone, so the same
    // customer's envelope passes. Customer 999 yields no address, which stops both kinds.
    struct Case
    {
        QList<int> ids;
        TEtiquetteTemplate labels;
        QString labelProblem;
        QString envelopeProblem;
    } cases[] = {
        {{41, 42}, TEtiquetteTemplate(), QString(), QString()},
        {{41, 43}, TEtiquetteTemplate(), u"Cím Nélküli Kft."_s, u"Cím Nélküli Kft."_s},
        {{44}, TEtiquetteTemplate(), QString(60, u'W'), QString(60, u'W')},
        {{41}, tooLarge, u"TOO LARGE"_s, QString()},
        {{41}, tallLabel, u"TOO LARGE"_s, QString()},
        {{999}, TEtiquetteTemplate(), u"NO ADDRESS"_s, u"NO ADDRESS"_s},
    };
    // Short markers replace the two warnings, so the checks do not depend on the program's own
    // wording.
    m_environment->useLanguageTexts(
        {u"EtiquetteTooLargeWarning=TOO LARGE"_s, u"NoAddressToPrintWarning=NO ADDRESS"_s});
    TEnvelopeTemplate envelope;
    envelope.RecipientWidth = 90;
    for (const Case &c : cases) {
        const QList<TEnvelopeData> found =
            print().addresses(AddressSource::CustomerList, c.ids, 1, false);
        QList<AddressLabel> labels;
        for (const TEnvelopeData &d : found)
            labels.append(AddressPrint::label(d));
        // Both checks get the same addresses, and their messages are joined so that it does not
        // matter which one names the customer.
        const QStringList labelProblems = print().labelProblems(labels, c.labels);
        const QStringList envelopeProblems = print().envelopeProblems(found, envelope);
        if (c.labelProblem.isEmpty())
            EXPECT_TRUE(labelProblems.isEmpty()) << qPrintable(labelProblems.join(u'|'));
        else
            EXPECT_TRUE(labelProblems.join(u'|').contains(c.labelProblem))
                << qPrintable(labelProblems.join(u'|'));
        if (c.envelopeProblem.isEmpty())
            EXPECT_TRUE(envelopeProblems.isEmpty()) << qPrintable(envelopeProblems.join(u'|'));
        else
            EXPECT_TRUE(envelopeProblems.join(u'|').contains(c.envelopeProblem))
                << qPrintable(envelopeProblems.join(u'|'));
    }
}

TEST_F(AddressPrintTest, SheetsAndRollsLayTheLabelsColumnAfterColumn)
{
    QList<AddressLabel> labels;
    // 21 labels fill the 18 places of the first page and leave three for the second.
    for (int i = 0; i < 21; ++i)
        labels.append({u"Vevő %1"_s.arg(i), u"Szeged"_s, u"Kárász"_s, u"6720"_s, u"HU"_s});
    TEtiquetteTemplate sheet; // A4, 2 columns of 104 mm, labels 30 mm high: 9 rows a page
    const PreparedReport a4 = AddressPrint::labels(labels, sheet);
    EXPECT_EQ(a4.pageSize, QSizeF(210, 297));
    ASSERT_EQ(a4.pages.size(), 2);
    const QList<const ReportObject *> first = a4.pages[0].findAll(u"RiEtiquette"_s);
    ASSERT_EQ(first.size(), 18);
    // The tenth label opens the second column; centred text of 25 x 25 mm in a 104 x 30 cell.
    EXPECT_NEAR(first[9]->rect.left(), 1 + 104 + (104 - 25) / 2.0, 0.01);
    // The 25 mm text is centred in the 30 mm label, which adds 2.5 mm above it: the top is 3.5 mm,
    // level with the first label.
    EXPECT_NEAR(first[9]->rect.top(), 1 + 2.5, 0.01);
    // The ninth label ends the first column: 1 + 240 + 2.5 = 243.5 mm.
    EXPECT_NEAR(first[8]->rect.top(), 1 + 8 * 30 + 2.5, 0.01);
    // The labels carry a country, but it is printed only when the template asks for it, as the
    // roll below does.
    EXPECT_EQ(first[0]->text, u"Vevő 0\rSzeged\rKárász\r6720"_s);

    TEtiquetteTemplate custom = sheet;
    // One millimetre off the A4 width is enough to show that the page takes the template's own
    // size.
    custom.PageWidth = 211;
    EXPECT_EQ(AddressPrint::labels(labels, custom).pageSize, QSizeF(211, 297));

    TEtiquetteTemplate roll = sheet;
    // On an endless roll the page height follows from the labels: 21 of 30 mm plus a margin of 1
    // mm at each end make 632 mm, all on one page.
    roll.EndlessPageHeight = true;
    roll.PageWidth = 70;
    roll.ColumnPerPage = 1;
    roll.PrintCountry = true;
    const PreparedReport rolled = AddressPrint::labels(labels, roll);
    ASSERT_EQ(rolled.pages.size(), 1);
    EXPECT_EQ(rolled.pageSize, QSizeF(70, 1 + 21 * 30 + 1));
    EXPECT_EQ(rolled.pages[0].findAll(u"RiEtiquette"_s).last()->text,
              u"Vevő 20\rSzeged\rKárász\r6720\rHU"_s);
}

TEST_F(AddressPrintTest, ALabelSheetReadsBackFromItsPdf)
{
    const QList<TEnvelopeData> found =
        print().addresses(AddressSource::CustomerList, {41, 42}, 1, false);
    QList<AddressLabel> labels;
    for (const TEnvelopeData &d : found)
        labels.append(AddressPrint::label(d));
    TEtiquetteTemplate sheet;
    sheet.TextWidth = 60;
    // The directory is deleted with its files when this object goes out of scope, so both PDFs
    // have to be read back before the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"labels.pdf"_s);
    writeReportPdf(AddressPrint::labels(labels, sheet), file, u"Címkék"_s, u"Ledgora"_s);
    const QStringList pages = pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 1);
    for (const QString &expected : {u"Első Kft."_s, u"Kárász"_s, u"6720"_s, u"Második Bt."_s})
        EXPECT_TRUE(pages[0].contains(expected)) << qPrintable(pages[0]);

    const QString envelopes = dir.filePath(u"envelopes.pdf"_s);
    writeReportPdf(AddressPrint::envelopes(found, TEnvelopeTemplate()), envelopes,
                   u"Borítékok"_s, u"Ledgora"_s);
    const QStringList envelopePages = pdfPageTexts(envelopes);
    ASSERT_EQ(envelopePages.size(), 2);
    // The second page belongs to customer 42, and the seller's city shows that the sender is
    // printed there as well.
    EXPECT_TRUE(envelopePages[1].contains(u"Második Bt."_s)) << qPrintable(envelopePages[1]);
    EXPECT_TRUE(envelopePages[1].contains(u"Szombathely"_s)) << qPrintable(envelopePages[1]);
}

TEST_F(AddressPrintTest, TemplatesAreSavedUnderANameAndAnotherOnesNameAsksFirst)
{
    AddressTemplates templates(dataForm());
    QStringList asked;
    bool answer = false;
    // Stands in for the question to the user: it records the name asked about and returns the
    // current answer, which the test changes later through the captured reference.
    auto ask = [&](const QString &name) {
        asked.append(name);
        return answer;
    };
    TEtiquetteTemplate layout;
    layout.ColumnPerPage = 3;
    // Id 0 means that no template is loaded, so a free name creates one and its id is returned.
    const int first = templates.saveEtiquette(0, u"Saját"_s, layout, ask);
    ASSERT_GT(first, 0);
    layout.ColumnPerPage = 4;
    const int second = templates.saveEtiquette(0, u"Másik"_s, layout, ask);
    // Its own name in other letters writes the current template again without a question.
    layout.TicketHeight = 35;
    EXPECT_EQ(templates.saveEtiquette(second, u"MÁSIK"_s, layout, ask), second);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(templates.loadEtiquette(second).TicketHeight, 35);
    // Another template's name asks; No keeps that template as it was.
    layout.ColumnPerPage = 5;
    // The blanks around the name are dropped before the comparison, so the question shows the bare
    // name. A refusal returns 0.
    EXPECT_EQ(templates.saveEtiquette(second, u" saját "_s, layout, ask), 0);
    EXPECT_EQ(asked, QStringList{u"saját"_s});
    EXPECT_EQ(templates.loadEtiquette(first).ColumnPerPage, 3);
    answer = true;
    // After a Yes the layout goes into the template that owns the name, so the id returned is the
    // first one's and not that of the template passed in.
    EXPECT_EQ(templates.saveEtiquette(second, u"saját"_s, layout, ask), first);
    EXPECT_EQ(templates.loadEtiquette(first).ColumnPerPage, 5);
    // A blank name saves nothing.
    const qsizetype count = templates.list(AddressTemplates::Kind::Etiquette).size();
    EXPECT_EQ(templates.saveEtiquette(0, u"  "_s, layout, ask), 0);
    EXPECT_EQ(templates.list(AddressTemplates::Kind::Etiquette).size(), count);
    // A deleted template's id gives the first by name.
    templates.remove(AddressTemplates::Kind::Etiquette, first);
    // The id is out of date now, so the choice falls back to the head of the list instead of
    // failing.
    EXPECT_EQ(templates.resolve(AddressTemplates::Kind::Etiquette, first),
              templates.list(AddressTemplates::Kind::Etiquette).first().id);

    TEnvelopeTemplate envelope;
    envelope.RecipientInBorder = true;
    envelope.RecipientTop = 44;
    const int envelopeId = templates.saveEnvelope(0, u"Postai"_s, envelope, ask);
    // Reads the template through the envelope printing class, which shows that both classes use
    // the same stored data.
    const TEnvelopeTemplate loaded = EnvelopePrint(*m_report).LoadEnvelopeTemplate(envelopeId);
    EXPECT_TRUE(loaded.RecipientInBorder);
    EXPECT_EQ(loaded.RecipientTop, 44);
}
