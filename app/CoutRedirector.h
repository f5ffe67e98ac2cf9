// Sends the standard output stream into a text control for the lifetime of this object, from any
// thread, and gives the stream its previous buffer back when destroyed.
#ifndef TARVO_APP_COUTREDIRECTOR_H
#define TARVO_APP_COUTREDIRECTOR_H

#include <memory>
#include <streambuf>

class wxTextCtrl;
class LogStreamBuffer;

class CoutRedirector {
  public:
    explicit CoutRedirector(wxTextCtrl* log);
    ~CoutRedirector();

    CoutRedirector(const CoutRedirector&) = delete;
    CoutRedirector& operator=(const CoutRedirector&) = delete;

  private:
    std::shared_ptr<LogStreamBuffer> mBuffer;
    std::streambuf* mPreviousBuffer;
};

#endif
