/* The compile entry of the KZL BASIC compiler, for programs (editors) that
   compile without the console program. One call compiles one source file
   into an assembly file and a macro-selection file; it never starts the
   assembler. Calls may follow each other in one process, each starting from
   a clean state; the entry is not re-entrant. */
#ifndef KZL_H
#define KZL_H

#ifdef _WIN32
#define KZL_CALL __stdcall
#else
#define KZL_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Compile flags (argument nFlags). */
#define KZL_CF_SOURCECOMMENTS 0x0001 /* BASIC lines as comments in the output */
#define KZL_CF_FOLDCONSTANTS 0x0002  /* fold constant expressions (the console always sets it) */
#define KZL_CF_VERBOSE 0x0004        /* pass names on standard output */
#define KZL_CF_ALTASSEMBLER 0x0008   /* the .INC and library files get the module's directory */

/* Results. */
#define KZL_RESULT_OK 0        /* compiled (also when an argument was null or empty) */
#define KZL_RESULT_ERROR (-1)  /* errors were reported */
#define KZL_RESULT_NOMEMORY (-3)

typedef int (*KZLNotifyFn)(void);

/* Every string must be non-null; pszSourceFile, pszAsmFile and pszMacFile
   must not be empty. pszErrorFile empty = messages on standard output;
   pszIncludePaths = directories separated by ';', searched in order. */
int KZL_CALL KZLCompile(const char* pszModulePath, const char* pszSourceFile, const char* pszAsmFile,
                        const char* pszMacFile, const char* pszErrorFile, const char* pszAssembler,
                        const char* pszProcessor, const char* pszLibrary, const char* pszMacroLibrary,
                        const char* pszIncludePaths, const char* pszBanner, int nFlags,
                        KZLNotifyFn pfnNotify);

typedef int(KZL_CALL* KZLCompileFn)(const char*, const char*, const char*, const char*, const char*,
                                    const char*, const char*, const char*, const char*, const char*,
                                    const char*, int, KZLNotifyFn);

#ifdef __cplusplus
}
#endif

#endif
