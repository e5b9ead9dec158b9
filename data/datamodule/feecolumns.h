#pragma once

// The columns of the environmental fee lines that the fee texts line up in: code, quantity, and
// the name's width per character.
constexpr int FeeCodeWidth = 13;
constexpr int FeeQuantityWidth = 15;
constexpr int FeeNameWidthFactor = 11;
