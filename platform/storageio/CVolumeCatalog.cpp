/*
 * Keeps one process-wide table of drive letters. C: always names the root file system, and
 * removable USB disks get letters D: to Z: that stay with a disk id across refreshes. Refresh
 * rebuilds the table from the storage backend, and Volumes returns a copy of it. Find looks a
 * letter up and refreshes once when the letter is unknown.
 */
#include "CVolumeCatalog.h"

#include "IStorageBackend.h"

#include <set>

CVolumeCatalog& CVolumeCatalog::Instance()
{
    static CVolumeCatalog s_catalog;
    return s_catalog;
}

void CVolumeCatalog::Refresh()
{
    // List outside the lock: a udev walk takes a while and needs nothing of ours.
    std::vector<SIO_DISK_INFO> vecDisks = GetStorageBackend().ListDisks();

    std::lock_guard<std::mutex> lock(m_mtx);
    // Only ids still present keep their old letter, so a removed disk frees its letter for the
    // next new one; A, B and C are never handed out.
    std::map<std::string, char> mapKept;
    for (const auto& disk : vecDisks) {
        auto it = m_mapLetters.find(disk.strId);
        if (it != m_mapLetters.end())
            mapKept[disk.strId] = it->second;
    }
    std::set<char> setUsed = {'A', 'B', 'C'};
    for (const auto& kv : mapKept)
        setUsed.insert(kv.second);

    std::vector<SIO_VOLUME> vecVolumes;
    SIO_VOLUME root;
    root.cLetter = 'C';
    root.strRoot = "C:/";
    // If no disk holds the root, C: still exists with the id "rootfs" and otherwise default disk
    // data.
    root.disk.strId = "rootfs";
    for (const auto& disk : vecDisks) {
        if (disk.bRootFs) {
            root.disk = disk;
            break;
        }
    }
    root.disk.bRootFs = true;
    vecVolumes.push_back(root);

    for (const auto& disk : vecDisks) {
        if (disk.bRootFs || !disk.bRemovable || !disk.bUsb)
            continue;
        char cLetter = 0;
        auto it = mapKept.find(disk.strId);
        if (it != mapKept.end()) {
            cLetter = it->second;
        } else {
            // New disks take the lowest free letter: with E held by a kept disk, the next new disk
            // gets D and the one after it F.
            for (char c = 'D'; c <= 'Z'; ++c) {
                if (!setUsed.count(c)) {
                    cLetter = c;
                    break;
                }
            }
            if (!cLetter)
                continue;  // more than 23 removable disks: the rest get no letter
            setUsed.insert(cLetter);
            mapKept[disk.strId] = cLetter;
        }
        SIO_VOLUME vol;
        vol.cLetter = cLetter;
        vol.strRoot = std::string(1, cLetter) + ":/";
        vol.disk = disk;
        vecVolumes.push_back(vol);
    }
    m_mapLetters.swap(mapKept);
    m_vecVolumes.swap(vecVolumes);
    m_bRefreshed = true;
}

std::vector<SIO_VOLUME> CVolumeCatalog::Volumes() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecVolumes;
}

bool CVolumeCatalog::Find(char cLetter, SIO_VOLUME* pOut)
{
    // A letter not seen yet may belong to a disk plugged since the last refresh: list once more.
    for (int nPass = 0; nPass < 2; ++nPass) {
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            // Before the first refresh the table is empty, so the first pass skips the search.
            if (m_bRefreshed || nPass > 0) {
                for (const auto& vol : m_vecVolumes) {
                    if (vol.cLetter == cLetter) {
                        if (pOut)
                            *pOut = vol;
                        return true;
                    }
                }
            }
        }
        // Refresh runs with the lock released, because it takes the same non-recursive mutex
        // itself.
        if (nPass == 0)
            Refresh();
    }
    return false;
}
