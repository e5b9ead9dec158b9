#pragma once

class TKorvLanguage;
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

namespace BuiltInTexts {

// Appends behind a language file's lines the built-in texts of all three parts, in their order,
// of only the keys that have no line of their own there: behind such a line a built-in one never
// answers, neither for its key nor for a shorter key it begins with (the file's line of the same
// key comes first). What the language answers is the same as with every built-in text appended.
void appendMissing(TKorvLanguage &language);

} // namespace BuiltInTexts
