#include "defaulttexts.h"

#include "defaulttexttables.h"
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
