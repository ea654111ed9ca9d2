#pragma once
// The browser features the reader switches on for its whole process: pop-up windows opened by
// pages are blocked, and content served from this machine runs locked down (no scripts reaching
// local files). Counted: on while any holder keeps them; the web view reads them when it makes
// its pages.
struct TBrowserFeatures {
    bool PopupManagement = false;
    bool LocalMachineLockdown = false;
};

void EnableBrowserFeatures();
void ReleaseBrowserFeatures();
TBrowserFeatures BrowserFeatures();
