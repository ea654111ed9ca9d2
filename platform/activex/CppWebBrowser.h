#pragma once
// The web browser viewer: web pages, and the program's internal content, in a web view.
#include "platform/activex/OleControl.h"

#include <functional>

class TWebView;

class TCppWebBrowser : public TOleControlEx {
public:
    explicit TCppWebBrowser(HWND parent);
    QString ClassName() const override { return QStringLiteral("TCppWebBrowser"); }

    // Raised when a navigation ended (ok false when it failed).
    std::function<void(bool ok)> OnDocumentComplete;

    void Navigate(const QString& url);
    // Replaces the current document by a page given as text (the document's stream load).
    void LoadDocument(const QString& html);
    QString LocationUrl() const;
    // Runs a script in the page and returns its result as text once it is known, or nothing once
    // waitMs have passed; a negative wait lasts until the result comes (a helper that ends answers
    // every script with nothing).
    QString EvaluateScript(const QString& script, int waitMs = -1);

private:
    TWebView* View() const;
};
