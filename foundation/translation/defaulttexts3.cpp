#include "defaulttexttables.h"

// Built-in texts the program composes into its messages beside translated ones, sorted by key:
// a lookup answers with the first line that begins with the key asked for, so a key stands
// before every key that begins with it.
namespace {

const DefaultText entries3[] = {
    {u"TaxNumberCheckServerUnavailableError",
     u"Hiba történt az adószám ellenőrzésekor, a NAV szerver nem elérhető!"},
    {u"TaxPayerDataServerUnavailableError",
     u"Hiba történt az adatok lekérésekor, a NAV szerver nem elérhető!"},
};

} // namespace

std::span<const DefaultText> DefaultTexts::part3()
{
    return entries3;
}
