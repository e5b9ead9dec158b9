// The program's relative relocations are packed (DT_RELR; see shell/CMakeLists.txt). The C
// library's loader takes a program with packed relocations only when the program names the
// loader's version that reads them; this reference to that version does.
asm(R"(
    .symver ledgora_relr_version, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR
    .pushsection .data.rel.ro.ledgora_relr, "aw"
    .globl ledgora_relr_reference
    .hidden ledgora_relr_reference
    .p2align 3
ledgora_relr_reference:
    .quad ledgora_relr_version
    .popsection
)");
