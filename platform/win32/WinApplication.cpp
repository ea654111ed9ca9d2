/*
 * Routes an exception that leaves any Qt event handler to the layer's exception handler once one
 * is set; until then it is rethrown to whoever runs the event loop.
 */
#include "platform/win32/WinApplication.h"

#include "platform/win32/WinState.h"

#include <exception>
#include <stdexcept>

TWinApplication::TWinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TWinApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (!winlayer::ExceptionHandlerSet())
            throw;
        winlayer::ReportException(error);
    } catch (...) {
        if (!winlayer::ExceptionHandlerSet())
            throw;
        winlayer::ReportException(std::runtime_error("unknown exception"));
    }
    // A reported exception counts as a delivered event, so Qt goes on with its loop as if the
    // handler had returned.
    return true;
}
