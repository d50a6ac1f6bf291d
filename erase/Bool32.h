#pragma once
// The 32-bit boolean of the erase engine: 0 for off, all bits set for on; any non-zero value reads as on.

#include <cstdint>

using Bool32 = std::uint32_t;

constexpr Bool32 kBool32False = 0;
constexpr Bool32 kBool32True = 0xFFFFFFFFu;

constexpr Bool32 ToBool32(bool value)
{
    return value ? kBool32True : kBool32False;
}
