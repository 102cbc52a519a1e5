#pragma once

namespace lumaret {

// Qt's own warnings name paths and values from outside (the environment, bus
// peers): from now on each is written as one line of plain text, as the
// logger writes its public texts, and otherwise as Qt writes it.
void cleanQtMessages();

} // namespace lumaret
