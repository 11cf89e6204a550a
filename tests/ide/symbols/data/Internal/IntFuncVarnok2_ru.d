func void Wld_InsertNpc(var int npc, var string point);
