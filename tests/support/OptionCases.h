#pragma once
// The options of the Settings, Deletion and Filters pages as the erase command hands them to the engine,
// each beside the switches of Purgewell.com that ask for the same: one table for the tests of both.

#include <string>
#include <vector>

#include "erase/EraseOptions.h"

struct OptionCase {
    const char* what;
    std::wstring switches; // Purgewell.com's, after the folder
    EraseOptions options;  // what the window's erase command builds from its pages
    bool removeRoot;       // "Skip main directory" unticked
};

inline std::vector<OptionCase> OptionCases()
{
    const auto with = [](auto change) {
        EraseOptions options;
        options.Recurse = kBool32True;
        change(options);
        return options;
    };
    return {
        {"everything", L"", with([](EraseOptions&) {}), true},
        {"only some extensions", L" /Only:.log;*.TMP", with([](EraseOptions& o) {
             o.OnlyExtensions = true;
             o.Extensions = {L".log", L"*.TMP"};
         }),
         true},
        {"recurse off", L" /TopOnly", with([](EraseOptions& o) { o.Recurse = kBool32False; }), true},
        {"skip main directory", L" /KeepFolder", with([](EraseOptions& o) { o.SkipMain = kBool32True; }), false},
        {"secure, random passes", L" /Secure:Random:2", with([](EraseOptions& o) {
             o.Method = EraseMethod::Secure;
             o.Scheme = OverwriteScheme::CustomRandomized;
             o.Passes = 2;
         }),
         true},
        {"secure, seven passes", L" /Secure", with([](EraseOptions& o) { o.Method = EraseMethod::Secure; }), true},
        {"at restart", L" /AtRestart", with([](EraseOptions& o) { o.Method = EraseMethod::Restart; }), true},
    };
}
