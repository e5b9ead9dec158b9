#pragma once

#include <QStringView>

#include <span>

// One entry of the built-in texts.
struct DefaultText
{
    QStringView key;
    QStringView text;
};

// The tables behind UStringConst and UStringConst2, each in installation order.
namespace DefaultTexts {

std::span<const DefaultText> part1a();
std::span<const DefaultText> part1b();
std::span<const DefaultText> part2a();
std::span<const DefaultText> part2b();
// The texts the program composes into its messages beside translated ones.
std::span<const DefaultText> part3();

} // namespace DefaultTexts
