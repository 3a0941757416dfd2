/* Discora: the burn library. Lists the recorders, remembers the one chosen, reports the disc in it and
 * writes audio CDs (wave and MP3 files, turned into CD audio first) and data CDs (the files under names a
 * Joliet disc takes) through the disc layer: the machine's writers or an image recorder.
 *
 * Threads: StartCDBurningXP and IsCDBurningXPPossible block until they end and are meant for a worker
 * thread; one check or burn runs at a time. GetCDBurningStatusXP and StopCDBurningXP may be called from
 * any thread meanwhile and do not block on the burn. The others are for the caller's own thread and may
 * block on the recorders (a search for drives can take seconds). None is real-time safe. */
#ifndef DISCORA_DISCORA_H
#define DISCORA_DISCORA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DISCORA_API __attribute__((visibility("default")))

/* Buffers of names and paths handed to the library hold this many characters with the terminating zero. */
#define DISCORA_NAME_SIZE 260

/* The status record, 288 bytes, little-endian. */
typedef struct BurnStatus {
    int32_t State;       /* BURN_STATE_* */
    int32_t CurrentItem; /* file being prepared (from 0), or the current track while writing */
    int32_t ItemCount;   /* files in the burn, or the tracks while writing */
    int32_t DoneUnits;   /* steps or blocks done; the percent of a format conversion */
    int32_t TotalUnits;  /* steps or blocks in all; the blocks of the current track while tracks are added */
    int32_t ErrorCode;   /* 0 or a negative DISCORA_* result */
    int32_t SubPercent;  /* percent of the MP3 decoding of the current file */
    char CurrentName[DISCORA_NAME_SIZE]; /* the current file's name without its folder */
} BurnStatus;

enum {
    BURN_STATE_PREPARING_AUDIO = 2,
    BURN_STATE_CLOSING_DISC = 4,
    BURN_STATE_FINISHED = 5,
    BURN_STATE_ABORTED = 6,
    BURN_STATE_DECODING_MP3 = 7,
    BURN_STATE_WRITING = 9,
    BURN_STATE_ADDING = 10,
    BURN_STATE_CONVERTING = 11,
    BURN_STATE_INITIALISING = 12,
    BURN_STATE_PREPARING_WRITE = 14,
};

enum {
    DISCORA_OK = 0,
    DISCORA_NO_DISC_MASTER = -1,
    DISCORA_NO_FORMATS = -2,
    DISCORA_FORMAT_NOT_OFFERED = -3,
    DISCORA_FORMAT_NOT_SET = -4,
    DISCORA_NO_RECORDER_LIST = -5,
    DISCORA_NO_RECORDER = -6,
    DISCORA_RECORDER_NOT_ACTIVE = -7,
    DISCORA_ACTIVE_RECORDER_UNREADABLE = -8,
    DISCORA_OTHER_RECORDER_ACTIVE = -9,
    DISCORA_NO_MEMORY_FOR_LIST = -10,
    DISCORA_RECORDER_BUSY = -11,
    DISCORA_NO_DISC = -12,
    DISCORA_DISC_TYPE_UNKNOWN = -13,
    DISCORA_DISC_INFO_UNKNOWN = -14,
    DISCORA_DISC_FULL = -15,
    DISCORA_PROPERTIES_UNREADABLE = -16,
    DISCORA_NOT_A_PCM_WAVE = -17,
    DISCORA_NO_PROGRESS_EVENTS = -19,
    DISCORA_PROPERTIES_UNCHANGED = -20,
    DISCORA_PROPERTIES_REFUSED = -21,
    DISCORA_ABORTED = -22,
    DISCORA_RECORDER_NOT_FOUND = -23,
    DISCORA_RECORDING_FAILED = -24,
    DISCORA_OUT_OF_MEMORY = -25,
    DISCORA_CONVERSION_FAILED = -26,
    DISCORA_TRACK_DATA_FAILED = -27,
    DISCORA_TRACK_NOT_CREATED = -28,
    DISCORA_TOC_FAILED = -29,
    DISCORA_TRACK_NOT_CLOSED = -30,
    DISCORA_NO_IMAGE_STORAGE = -31,
    DISCORA_FILE_NOT_ADDED = -32,
    DISCORA_WRONG_DISC = -34,
};

/* Write speeds: 1 and 2 ask for that speed, 99 leaves the recorder as it is, others keep its current one. */
#define DISCORA_SPEED_DEFAULT 99

typedef struct DiscoraEnumeration* DiscoraEnumHandle;

/* 0 and a handle; -7 null pointer; -10 no memory; -8 no recorders can be listed. */
DISCORA_API int StartDeviceEnumerationXP(DiscoraEnumHandle* handle);
/* 0 and the next recorder's vendor, product and device path (buffers of DISCORA_NAME_SIZE); -7 null
 * handle or buffer; -8 no further recorder. */
DISCORA_API int GetNextDeviceInfoXP(DiscoraEnumHandle handle, char* vendor, char* product, char* path);
/* 0, or -7 for a null handle; frees the handle. */
DISCORA_API int EndDeviceEnumerationXP(DiscoraEnumHandle handle);
/* Remembers the recorder to use (product name and device path); 0, or -7 when either is null. */
DISCORA_API int SetActiveDiskRecorderXP(const char* product, const char* path);
/* Free bytes of the disc in the chosen recorder, whether it is blank and whether there is one. 0 or a
 * negative code; the values are -1 where they could not be found. */
DISCORA_API int GetCDInfo(int64_t* freeSpace, int32_t* blank, int32_t* present);
/* Whether the chosen recorder holds a disc with room on it; 0 or a result code. */
DISCORA_API int IsCDBurningXPPossible(int32_t count, const char* const* files, int32_t speed);
/* Burns the files; 0 or a result code, also left in the status record. */
DISCORA_API int StartCDBurningXP(int32_t count, const char* const* files, int32_t speed, int32_t isData,
                                 int32_t multisession, const char* label, int32_t overwrite);
/* Copies the status record into status (288 bytes). */
DISCORA_API void GetCDBurningStatusXP(BurnStatus* status);
/* Asks the running check or burn to stop, an MP3 decoding in progress too. */
DISCORA_API void StopCDBurningXP(void);

/* The names a data disc gets: long names shortened, and made unique among the names tracked. */
DISCORA_API int StartKeepingTrackOfFiles(int32_t maximum);
DISCORA_API int AddToBeBurned(const char* name);
/* 1 and the name the file takes on the disc (out holds DISCORA_NAME_SIZE); 0 for an empty or null path. */
DISCORA_API int CheckAndGetModifiedFileName(const char* path, char* out);
DISCORA_API void StopKeepingTrackOfFiles(void);

#ifdef __cplusplus
}
#endif

#endif
