#pragma once

namespace vornik {

// Makes SIGINT and SIGTERM end the running event loop normally (through
// QCoreApplication::quit), so shutdown runs as it does for any other exit.
// Call once, after the application object exists.
void quitOnTerminationSignals();

} // namespace vornik
