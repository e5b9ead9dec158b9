/*
 * Checks a provider as the link between a window and a language: look-ups and new texts are passed
 * on to the bound language, which keeps the lines. Without one, look-ups answer empty and new
 * texts are dropped, also after the bound language has been destroyed.
 */
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(KorvProvider, WithoutLanguageAnswersEmptyAndIgnoresSetValue)
{
    TKorvProvider provider;
    EXPECT_EQ(provider.Groupindex(), 0);
    EXPECT_EQ(provider.KorvLanguage(), nullptr);
    EXPECT_EQ(provider.Korvimage(), nullptr);
    provider.SetValue(u"WarningCaption"_s, u"Warning"_s);
    EXPECT_EQ(provider.GetValue(u"WarningCaption"_s), QString());

    // The text given before binding was not stored for later, so the language stays empty when it
    // is bound.
    TKorvLanguage language;
    provider.setKorvLanguage(&language);
    EXPECT_TRUE(language.Items().isEmpty());
}

TEST(KorvProvider, AsksAndFillsItsLanguage)
{
    TKorvLanguage language;
    language.setItems({u"WarningCaption=Figyelmeztetés"_s});
    TKorvProvider provider;
    provider.setKorvLanguage(&language);

    provider.SetValue(u"WarningCaption"_s, u"Warning"_s);
    provider.SetValue(u"InformationCaption"_s, u"Information"_s);
    // Both WarningCaption lines are kept, and the earlier one answers below.
    EXPECT_EQ(language.Items(),
              (QStringList{u"WarningCaption=Figyelmeztetés"_s, u"WarningCaption=Warning"_s,
                           u"InformationCaption=Information"_s}));
    EXPECT_EQ(provider.GetValue(u"warningcaption"_s), u"Figyelmeztetés"_s);
    EXPECT_EQ(provider.GetValue(u"Information"_s), u"Information"_s);
    EXPECT_EQ(provider.GetValue(u"Unknown"_s), QString());
}

TEST(KorvProvider, ReleasedLanguageLeavesItUnbound)
{
    TKorvProvider provider;
    {
        // Lives only inside this block, so it is destroyed while the provider still points to it.
        TKorvLanguage language;
        language.setItems({u"OKCaption=OK"_s});
        provider.setKorvLanguage(&language);
        EXPECT_EQ(provider.GetValue(u"OKCaption"_s), u"OK"_s);
    }
    EXPECT_EQ(provider.KorvLanguage(), nullptr);
    EXPECT_EQ(provider.GetValue(u"OKCaption"_s), QString());
    // Must do nothing rather than reach the destroyed language.
    provider.SetValue(u"OKCaption"_s, u"OK"_s);
}
