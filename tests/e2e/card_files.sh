# card_files.sh - sourced by the end-to-end tests: writes card files byte by byte,
# as VELLUMAT saves them.
#
#   card_file OUT TYPE [KIND:TEXT ...]   a card of TYPE (0 business, 1 index,
#       2 invitation) with one text line for each KIND:TEXT, KIND 0 plain,
#       1 auto text, 2 auto number counting from 1 by 1; the lines stand one below
#       the other at the card's left edge in 10-point DejaVu Sans.

le16() {
  local v=$(( $1 & 0xFFFF ))
  printf "\\x$(printf %02x $(( v & 255 )))\\x$(printf %02x $(( v >> 8 )))"
}

zeros() {
  head -c "$1" /dev/zero
}

card_file() {
  local out=$1 type=$2 n=0
  shift 2
  {
    printf 'Vellumate v2.10 Data File\0&'
    le16 210; le16 "$type"; le16 0; le16 $#
    for line in "$@"; do
      local kind=${line%%:*} text=${line#*:}
      local top=$(( -100 - n * 300 ))
      le16 "$kind"; printf '%s' "$text"; zeros $(( 81 - ${#text} ))
      le16 100; le16 "$top"; le16 3000; le16 $(( top - 260 ))  # rectangle
      le16 100; le16 $(( top - 210 ))                           # base point
      le16 -200; le16 0; le16 0; le16 0; le16 400; zeros 8      # 10 points, normal weight
      printf 'DejaVu Sans'; zeros 21
      le16 209; le16 1; le16 1; le16 1                           # size, start, increment, next
      n=$(( n + 1 ))
    done
  } > "$out"
}
