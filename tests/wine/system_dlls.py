"""The DLLs that every Windows has, which a program may import and still run on its own; the
compiler's runtime DLLs are not among them. The Windows checks and the benchmark both use it."""
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shell32.dll",
               "shlwapi.dll", "user32.dll", "advapi32.dll"}
