#pragma once

class QUrl;

// Opens web pages and documents; tests install one that records instead of starting a browser.
class IUrlOpener
{
public:
    virtual ~IUrlOpener() = default;
    virtual bool Open(const QUrl& url) = 0;
};
