#pragma once

#include "StorageIo.h"

#include <map>
#include <mutex>
#include <vector>

struct SIO_VOLUME
{
    char cLetter = 0;
    std::string strRoot;  // "X:/"
    SIO_DISK_INFO disk;
};

// Drive letters of the disks the backend lists: "C:" is the root file system; removable USB disks take the
// lowest free letter from D when first seen and keep it while present. One per process, shared by the page
// and cardsense; any thread.
class SIO_API CVolumeCatalog
{
public:
    static CVolumeCatalog& Instance();

    // Lists the disks again; letters of disks that are gone become free.
    void Refresh();
    std::vector<SIO_VOLUME> Volumes() const;
    // Looks the letter up, listing the disks again when it is not known.
    bool Find(char cLetter, SIO_VOLUME* pOut);

private:
    CVolumeCatalog() = default;
    mutable std::mutex m_mtx;
    bool m_bRefreshed = false;
    std::map<std::string, char> m_mapLetters;  // disk id -> letter
    std::vector<SIO_VOLUME> m_vecVolumes;
};
