#ifndef QX4_ISP_LIBRARY_H
#define QX4_ISP_LIBRARY_H
/*
 * In-system programming of the mouse's microcontroller through its USB
 * bootloader. A plain C interface: one program loaded at a time, one
 * bootloader connection at a time, every call on the same thread.
 *
 * Results: the functions returning int give ISP_OK (0) on success and one of
 * the ISP_ERR_ codes otherwise, except GetMCUInfo and LockAll, which give
 * non-zero on success and 0 on failure.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ISP_OK = 0,
    ISP_ERR_NO_DATA = 1,       /* no program loaded, or an empty one */
    ISP_ERR_TOO_LARGE = 2,     /* the program does not fit the user flash */
    ISP_ERR_NO_DEVICE = 3,     /* no bootloader device, or it cannot be opened */
    ISP_ERR_TRANSPORT = 4,     /* a report could not be sent or read */
    ISP_ERR_PROTOCOL = 5,      /* a malformed or unrelated response */
    ISP_ERR_DEVICE = 6,        /* the bootloader refused or failed the request */
    ISP_ERR_NOT_CONNECTED = 7, /* no ConnectToBootloader before the call */
    ISP_ERR_ARGUMENT = 8,      /* a page or range outside the program or flash */
    ISP_ERR_MISMATCH = 9,      /* flash content differs from the loaded program */
    ISP_ERR_WRONG_MCU = 10     /* the bootloader reports another flash layout */
};

/* The place of the user program in flash: what LoadProgdata reports as the
 * program's origin when the program fits this microcontroller. */
#define ISP_USER_ORIGIN 0x4000u

/* Blank-check scopes. */
#define ISP_BLANK_PROGRAM 0 /* the pages the loaded program occupies */
#define ISP_BLANK_ALL 1     /* the whole user area */

/* Checksum scopes. */
#define ISP_CHKSUM_PAGES 0   /* whole pages, erased bytes (0xFF) past the program included */
#define ISP_CHKSUM_PROGRAM 1 /* the program bytes only */

/* Start targets of ExecuteProgramFrom. */
#define ISP_EXEC_BOOTLOADER 1
#define ISP_EXEC_USER_PROGRAM 2

/* Flags of EraseByPage and VerifyByPage; none is defined yet, pass 0. */

typedef struct McuInfo {
    uint32_t size;        /* set to sizeof(McuInfo) (36) by the caller */
    uint32_t step;        /* low 16 bits: bytes one PartialProgram call covers per page */
    int32_t pageCount;    /* pages the loaded program occupies */
    uint32_t userOrigin;  /* flash address of the user program */
    uint32_t pageUnit;    /* erase page size in bytes: 512 or 1024 */
    uint32_t flashSize;   /* bytes of flash, bootloader included */
    uint32_t chipId;
    uint32_t userPages;   /* pages available to a user program */
    uint32_t reserved;
} McuInfo;

/* Takes a copy of the program. Result places, each optional (null skips it):
 * loadedSize (bytes), origin (ISP_USER_ORIGIN), checksum16 (as GetChksum(1)),
 * pageCount, pageSize, flashEnd (first address past the program). */
int LoadProgdata(const unsigned char *data, uint32_t size, uint32_t *loadedSize, uint16_t *origin,
                 uint32_t *checksum16, uint16_t *pageCount, uint32_t *flashEnd, uint16_t *pageSize);
int GetMCUInfo(McuInfo *info);
/* 16-bit sum over the scope (ISP_CHKSUM_...) of the loaded program; 0 without one. */
uint32_t GetChksum(int scope);

int ConnectToBootloader(void);
/* Erases count pages from page (page numbers count from the user origin). */
int EraseByPage(uint16_t page, uint16_t count, uint8_t flags);
int BlankCheck(int scope);
/* Programs bytes [start, start + length) of the loaded program, clipped to its end. */
int PartialProgram(uint16_t start, uint16_t length);
/* Compares count pages from page with the loaded program (erased bytes past its end). */
int VerifyByPage(uint16_t page, uint16_t count, uint8_t flags);
/* Non-zero on success. */
int LockAll(void);
/* Chooses what runs after SwitchToUserProgram (ISP_EXEC_...). */
int ExecuteProgramFrom(int target);
int SwitchToUserProgram(void);
int DisConnectBootloader(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(McuInfo) == 36, "the record size callers pass");
#endif

#endif /* QX4_ISP_LIBRARY_H */
