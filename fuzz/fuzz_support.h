#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Installs a silent platform backend (boxes answer OK / No) and a program
// directory in a private temporary folder, once per process.
void setUpFuzzPlatform();

// Writes data to a file of the given name in the private folder and returns
// its path.
std::string writeFuzzFile(const char* name, const uint8_t* data, size_t size);

// Checks what every intake must leave behind: a descriptor within the limits
// and, after a refusal, the previous descriptor unchanged.
void checkIntakeOutcome(int accepted, const struct ImageInfo& before);
