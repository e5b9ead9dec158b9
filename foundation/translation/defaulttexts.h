#pragma once

class TKorvProvider;

// The program's own texts for every key it asks for, installed behind whatever a language file
// supplied. They come in two parts; callers install part 1 and then part 2.
namespace UStringConst {

// Appends part 1, entry by entry, to the provider's language; nothing without a language.
void SetStringDefaults(TKorvProvider &provider);

} // namespace UStringConst

namespace UStringConst2 {

// Appends part 2, entry by entry, to the provider's language; nothing without a language.
void SetStringDefaults(TKorvProvider &provider);

} // namespace UStringConst2

namespace UStringConst3 {

// Appends the texts the program composes into its messages beside translated ones (installed
// after part 2); nothing without a language.
void SetStringDefaults(TKorvProvider &provider);

} // namespace UStringConst3
