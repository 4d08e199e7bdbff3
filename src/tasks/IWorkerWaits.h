// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a worker thread may wait for besides its own pauses: calls it makes into another thread
// (the UI thread's synchronous calls). Cancel releases every waiting call and drops the calls not
// yet run; Renew, once the cancelled worker has ended, accepts calls again for the next run,
// while anything left from the cancelled run stays dropped.
class IWorkerWaits {
public:
    virtual ~IWorkerWaits() = default;
    virtual void Cancel() = 0;
    virtual void Renew() = 0;
};
