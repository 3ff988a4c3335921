#pragma once
// The engine's own speed: a plain loop over the Firebird object API that runs
// a select on an embedded database and fetches every row into the engine's
// message buffer, converting nothing. The data layer and the windows' lists
// are measured against it (bench/run-all): like them, each run starts a
// transaction and prepares the statement on a connection opened once.

#include <firebird/Interface.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zol::bench {

class EngineLoop {
public:
    // Throws std::runtime_error with the engine's text.
    explicit EngineLoop(const std::string &database)
    {
        guarded([&] {
            Firebird::IXpbBuilder *dpb =
                master_->getUtilInterface()->getXpbBuilder(&st_, Firebird::IXpbBuilder::DPB, nullptr, 0);
            dpb->insertString(&st_, isc_dpb_user_name, "SYSDBA");
            dpb->insertString(&st_, isc_dpb_lc_ctype, "UTF8");
            att_ = provider_->attachDatabase(&st_, database.c_str(), dpb->getBufferLength(&st_), dpb->getBuffer(&st_));
            dpb->dispose();
        });
    }
    ~EngineLoop()
    {
        if (att_) {
            try {
                att_->detach(&st_);
            } catch (const Firebird::FbException &) {
                att_->release();
            }
        }
        provider_->release();
        status_->dispose();
    }
    EngineLoop(const EngineLoop &) = delete;
    EngineLoop &operator=(const EngineLoop &) = delete;

    // Rows the select returned (SQL dialect 1, as the store databases).
    std::int64_t run(const std::string &sql)
    {
        std::int64_t rows = 0;
        guarded([&] {
            const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
            Firebird::ITransaction *tra = att_->startTransaction(&st_, sizeof tpb, tpb);
            Firebird::IStatement *stmt = att_->prepare(&st_, tra, 0, sql.c_str(), 1,
                                                       Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            Firebird::IMessageMetadata *meta = stmt->getOutputMetadata(&st_);
            buffer_.resize(meta->getMessageLength(&st_));
            Firebird::IResultSet *rs = stmt->openCursor(&st_, tra, nullptr, nullptr, meta, 0);
            while (rs->fetchNext(&st_, buffer_.data()) == Firebird::IStatus::RESULT_OK) ++rows;
            rs->close(&st_);
            meta->release();
            stmt->free(&st_);
            tra->commit(&st_);
        });
        return rows;
    }

private:
    template <typename F>
    void guarded(F &&f)
    {
        try {
            f();
        } catch (const Firebird::FbException &e) {
            char text[1024];
            master_->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
            throw std::runtime_error(text);
        }
    }

    Firebird::IMaster *master_ = Firebird::fb_get_master_interface();
    Firebird::IStatus *status_ = master_->getStatus();
    Firebird::ThrowStatusWrapper st_{status_};
    Firebird::IProvider *provider_ = master_->getDispatcher();
    Firebird::IAttachment *att_ = nullptr;
    std::vector<unsigned char> buffer_;
};

} // namespace zol::bench
