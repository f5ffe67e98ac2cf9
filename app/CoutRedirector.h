// Sends the standard output stream into a text control for the lifetime of this object, from any
// thread, and gives the stream its previous buffer back when destroyed.
#ifndef TARVO_APP_COUTREDIRECTOR_H
#define TARVO_APP_COUTREDIRECTOR_H

#include <memory>
#include <streambuf>

#include "app/LogLimits.h"

class wxTextCtrl;
class LogStreamBuffer;

class CoutRedirector {
  public:
    // GUI thread.
    explicit CoutRedirector(wxTextCtrl* log, const LogLimits& limits = {});
    ~CoutRedirector();

    CoutRedirector(const CoutRedirector&) = delete;
    CoutRedirector& operator=(const CoutRedirector&) = delete;

  private:
    std::shared_ptr<LogStreamBuffer> mBuffer;
    std::streambuf* mPreviousBuffer;
};

#endif
