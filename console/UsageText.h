#pragma once
// What "Purgewell.com /?" prints: every switch, every exit code, an example per common task.

const wchar_t* UsageText();
