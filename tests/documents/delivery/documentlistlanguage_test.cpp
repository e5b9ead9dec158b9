// The type filter of the delivery-note list in the languages the program ships: without a
// language file and with the Hungarian one its entries read as they always have, with the
// English one they leave no Hungarian word.

#include "documents/editor/documentlist.h"
#include "documents/editor/ui/documentlistfilterbar.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"

#include <QComboBox>
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList typeEntries(const QString &languageFile)
{
    TKorvLanguage language;
    TKorvProvider texts;
    texts.setKorvLanguage(&language);
    if (!languageFile.isEmpty()) {
        language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(languageFile));
        language.loadlanguage();
    }
    DocumentListFilterBar bar(deliveryNoteListKind(), u"DeliveryList"_s);
    bar.translate(texts);
    auto *type = bar.findChild<QComboBox *>(u"CobTypeFilter_DeliveryList"_s);
    QStringList entries;
    for (int i = 0; type && i < type->count(); ++i)
        entries.append(type->itemText(i));
    return entries;
}

TEST(DocumentListLanguageTest, TheTypeFilterSpeaksTheChosenLanguageAndHungarianStaysAsItWas)
{
    const QStringList builtIn = typeEntries({});
    ASSERT_EQ(builtIn.size(), 7);
    EXPECT_EQ(builtIn.first(), u"Normál szállítólevelek"_s);
    EXPECT_EQ(typeEntries(u"KVI_hungarian.lng"_s), builtIn);
    static const QRegularExpression hungarian(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    const QStringList english = typeEntries(u"KVI_english.lng"_s);
    ASSERT_EQ(english.size(), builtIn.size());
    for (const QString &entry : english) {
        EXPECT_FALSE(entry.isEmpty());
        EXPECT_FALSE(entry.contains(hungarian)) << entry.toStdString();
    }
}

} // namespace
