/*
 * Feeds the built-in text tables into a language, either whole through a provider or, in
 * appendMissing, only where a key has no line yet. Table order is kept throughout, because a
 * lookup prefers the earliest matching line.
 */
#include "defaulttexts.h"

#include "defaulttexttables.h"
#include "tkorvlanguage.h"
#include "tkorvprovider.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

void install(TKorvProvider &provider, std::initializer_list<std::span<const DefaultText>> tables)
{
    for (const std::span<const DefaultText> &table : tables) {
        for (const DefaultText &entry : table)
            provider.SetValue(entry.key.toString(), entry.text.toString());
    }
}

} // namespace

void UStringConst::SetStringDefaults(TKorvProvider &provider)
{
    install(provider, {DefaultTexts::part1a(), DefaultTexts::part1b()});
}

void UStringConst2::SetStringDefaults(TKorvProvider &provider)
{
    install(provider, {DefaultTexts::part2a(), DefaultTexts::part2b()});
}

void UStringConst3::SetStringDefaults(TKorvProvider &provider)
{
    install(provider, {DefaultTexts::part3()});
}

void BuiltInTexts::appendMissing(TKorvLanguage &language)
{
    // The language files list the keys in this order: each is looked for past the last found.
    qsizetype next = 0;
    for (const std::span<const DefaultText> &table :
         {DefaultTexts::part1a(), DefaultTexts::part1b(), DefaultTexts::part2a(),
          DefaultTexts::part2b(), DefaultTexts::part3()}) {
        for (const DefaultText &entry : table) {
            // The table's own characters: nothing is copied to ask.
            const QString key = QString::fromRawData(entry.key.data(), entry.key.size());
            // A hit moves next just past the found line; a miss leaves it, after hasOwnLine has
            // fallen back to a lookup over the whole list. Lines appended here count as well, so a
            // key repeated in the tables is added once.
            if (!language.hasOwnLine(key, next))
                language.setvalue(entry.key.toString(), entry.text.toString());
        }
    }
}
