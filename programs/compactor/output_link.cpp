/*
 * Passes both questions about the output file to one platform::HeldFile, bound at construction.
 */
#include "programs/compactor/output_link.h"

OutputLink::OutputLink(const std::string& name) : held(name) {}

OutputLink::~OutputLink() = default;

bool OutputLink::stillNamed() const { return held.stillNamed(); }

bool OutputLink::regularFile() const { return held.regularFile(); }
